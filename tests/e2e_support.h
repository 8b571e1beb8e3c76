// Running the real cardtag binary in a fresh temporary directory, with a
// controlled environment, and standard output and standard error on pipes.
#pragma once

#include <map>
#include <functional>
#include <string>
#include <vector>

#include "sandbox.h"
#include "test_support.h"

namespace cardtag::e2e {

// True when the binary under test is the Windows build, started under Wine
// (its PATH given to Wine as WINEPATH, which Wine puts before the system's).
#ifdef CARDTAG_WINE
inline constexpr bool kUnderWine = true;
#else
inline constexpr bool kUnderWine = false;
#endif

// Skips the test, with the reason, when it needs what only a POSIX host has.
#define SKIP_UNDER_WINE(reason) \
  if (::cardtag::e2e::kUnderWine) GTEST_SKIP() << "not under Wine: " << (reason)

struct Result {
  int status = -1;     // exit status, or 128 + signal
  std::string screen;  // what the program printed on standard output
  std::string errors;  // what it printed on standard error
  long peakKb = 0;     // peak resident memory (Options::peakOnly says whose)
};

struct Options {
  std::map<std::string, std::string> env;  // the whole environment
  // Run as an unprivileged user when the tests run as root, so that file
  // permissions apply (the sandbox is then opened to everyone).  That user
  // runs a copy of the binary (unprivilegedBinary()).
  bool unprivileged = false;
  // The program to run; cardtag when null.
  const char* binary = nullptr;
  // The program is this host's own, run as it is even in the tests of the
  // Windows build (which otherwise start every program under Wine).
  bool hostProgram = false;
  // The largest file the run may write (RLIMIT_FSIZE), in bytes; 0: no limit.
  long fileSizeLimit = 0;
  // The address space the run may take (RLIMIT_AS, as prlimit --as sets
  // it), in bytes; 0: no limit.
  long addressSpaceLimit = 0;
  // Start the program through a small launcher, so that peakKb is the
  // program's own; else it is from wait4 on the forked test process, whose
  // pages before the exec count too.
  bool peakOnly = false;
  // Descriptors the program gets as its standard output and standard error
  // in place of the pipes that are read back (Running's output and errors
  // are then -1); the caller closes its own copies.
  int stdoutFd = -1;
  int stderrFd = -1;
};

// The program as the unprivileged user can start it: a copy, made once, in
// a directory of its own that everyone may enter, since the checkout may
// lie where that user cannot go.  Empty, with the reason, when no copy can
// be made; the tests then skip.
const std::string& unprivilegedBinary(std::string& reason,
                                      const std::string& program = CARDTAG_BINARY);

// A cardtag started in the background.
struct Running {
  int pid = -1;
  int output = -1;  // read end of its standard output (-1 when a file)
  int errors = -1;  // read end of its standard error
  std::string peakFile;  // where the launcher writes the peak (peakOnly)
};

// Starts cardtag with these arguments in the sandbox; standard input is
// /dev/null, the environment only `options.env` (no PATH unless given).
// Standard output is a pipe, or the file `stdoutFile` when one is named.
Running startCardtag(const Sandbox& sandbox, const std::vector<std::string>& args,
                     const Options& options = {}, const std::string& stdoutFile = "");
// Collects its output and errors and waits for it to end.
Result finish(Running& running);

Result runCardtag(const Sandbox& sandbox, const std::vector<std::string>& args,
                  const Options& options = {}, const std::string& stdoutFile = "");

// The binary under test as words of a shell command, to follow `env -i
// VAR=...`: under Wine, Wine's own variables and loader first, and the
// program started by cmd.exe, as from a console window of cmd's; with
// `ownConsole`, alone in a console of its own, as a double click starts it
// (Wine's cmd.exe itself ends at a Ctrl-C, which Windows' does not).
std::string shellCommand(bool ownConsole = false);

// Runs `program` with `args` in the sandbox, its standard streams
// redirected as a person types it (`redirections`, words such as ">>",
// "deck", "2>&1"): by the shell here, and under Wine by cmd.exe, whose
// redirections are the handles a Windows program is given.  Standard input
// is /dev/null, the environment empty; the streams not redirected are read
// back.
Result runRedirected(const Sandbox& sandbox, const std::string& program,
                     const std::vector<std::string>& args,
                     const std::vector<std::string>& redirections);

// A path of this host as Wine's Z: drive names it: /tmp/x is Z:\tmp\x.
std::string windowsName(const std::string& hostPath);

// What a shell command printed on standard output.
std::string capture(const std::string& command);

// A terminal's rows without trailing spaces and without blank rows at the
// end.
std::string normalized(const std::string& screen);

// One output line: the card cut or padded to 80 columns, the tag (or 18
// spaces), CR LF.
std::string lrnLine(const std::string& card, const std::string& tag = "");

// The smallest table that holds every assigned name and "ER" (so that a
// card that turns free format off is tagged), sorted: for runs whose cards
// do not matter.
extern const std::vector<std::string> kSmallTableNames;

// The tag kSmallTableNames gives a card of type `name` (buildCardTag), so
// that a run on it reads the same whatever names the rules add.
std::string smallTableTag(const std::string& name);

// Asks `done` every 10 ms until it holds, for at most `seconds`; whether it
// came to hold.
bool waitFor(const std::function<bool()>& done, int seconds = 20);

// A tmux server of the test's own, for runs in a real terminal: a run is a
// detached window named "run", read back as text.  A fixture opens it in
// SetUp (skipping where tmux is missing) and closes it in TearDown.
class TmuxServer {
 protected:
  // Starts the server, its socket named `name` and the process id; false
  // where tmux is not installed.
  bool openServer(const std::string& name);
  void closeServer();
  // Runs tmux on this server with `args`; what it printed.
  std::string tmux(const std::string& args);
  // Starts `command`, a line for tmux's shell, in the window "run" of
  // `size` ("COLSxROWS").
  void startWindow(const std::string& size, const std::string& command);
  // The window's rows as normalized() gives them.
  std::string pane();
  void closeWindow();

 private:
  std::string socket_;
};

}  // namespace cardtag::e2e
