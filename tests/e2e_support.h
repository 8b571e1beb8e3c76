// Running the real cardtag binary in a fresh temporary directory, with a
// controlled environment, and standard output and standard error on pipes.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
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
// The same, but a run that has not ended within `limit` is killed
// (SIGKILL): a run that ignores its stop fails its test instead of holding
// up the tests.
Result finishWithin(Running& running, std::chrono::milliseconds limit);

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

// What /proc tells of a process this host runs (under Wine, the process
// that runs the Windows program), asked of its main thread.

// Whether process `pid` has ended: a child of this process is not reaped.
bool hasEnded(pid_t pid);
// Where its main thread sleeps (/proc's wchan: "do_sys_poll",
// "hrtimer_nanosleep", "pipe_read", ...); empty while it runs, and once the
// process has gone.
std::string waitChannel(pid_t pid);
// Whether its main thread sleeps, waiting on something (/proc's state S).
bool mainThreadSleeps(pid_t pid);
// How many bytes it has read, from any file (/proc's rchar).
long long bytesRead(pid_t pid);
// Whether it holds the file at `path` (a canonical path) open.
bool holdsOpen(pid_t pid, const std::filesystem::path& path);

// Whether a pipe (either end, `fd`) has less room than a piece the run
// writes whole, PIPE_BUF: a writer of it waits.  False for a descriptor no
// longer open.
bool pipeFull(int fd);

// The test's end of the named pipe `fifo` whose other end the run `pid`
// opens (0: no run to watch), O_RDONLY or O_WRONLY, blocking and closed on
// exec once it is returned.  It never waits past the run's end or
// `within`: an end to write is opened once the run has the pipe open to
// read; an end to read is opened at once and returned once the run holds
// the pipe open (with no run: once something has written into it, or
// opened and closed it), or has ended.  When it gives up it
// returns -1 with what it waited for in `failure`, and ends the run that
// is still there, so that a broken run fails its test instead of holding
// it up.
int openFifoEnd(const std::string& fifo, int flags, pid_t pid, std::string& failure,
                std::chrono::milliseconds within = std::chrono::seconds(10));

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
  // The window's terminal, /dev/pts/N.
  std::string terminal();
  // Whether that terminal is in its line mode (ICANON), as it is until a
  // program takes it for single keys.
  bool inLineMode();
  // What its queues hold, in bytes, -1 where the terminal is gone: what was
  // typed and nobody has read yet (in line mode, whole lines only), and what
  // was written to it that tmux has not taken yet (0: the window shows it).
  struct Queues {
    int typed = -1;
    int unshown = -1;
  };
  Queues queues();
  // Whether the window shows all that was written to its terminal: tmux has
  // taken every byte, and no console of Wine's is left there to draw what
  // a Windows program wrote (it outlives the program a moment).
  bool showsAll();
  // Waits until `program` (a path), running in the window, waits for a key:
  // past the pause before the wait and the throwing away of keys typed
  // ahead, so that a key sent now ends the wait.  Asked once the window
  // shows the program's prompt; at most `seconds`; false when the program
  // is not (or no longer) running there, or the time passed.
  bool waitForKeyWait(const std::string& program, int seconds = 20);

 private:
  std::string socket_;
};

}  // namespace cardtag::e2e
