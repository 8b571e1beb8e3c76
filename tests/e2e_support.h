// Running the real cardtag binary in a fresh temporary directory, with a
// controlled environment, and standard output and standard error on pipes.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace cardtag::e2e {

class Sandbox {
 public:
  Sandbox();
  ~Sandbox();
  Sandbox(const Sandbox&) = delete;
  Sandbox& operator=(const Sandbox&) = delete;

  std::string path(const std::string& name) const { return dir_ + "/" + name; }
  void write(const std::string& name, const std::string& bytes) const;
  void mkdir(const std::string& name) const;
  std::string read(const std::string& name) const;
  bool exists(const std::string& name) const;
  void chmod(const std::string& name, int mode) const;

 private:
  std::string dir_;
};

struct Result {
  int status = -1;     // exit status, or 128 + signal
  std::string screen;  // what the program printed on standard output
  std::string errors;  // what it printed on standard error
  long peakKb = 0;     // peak resident memory, from wait4
};

struct Options {
  std::map<std::string, std::string> env;  // the whole environment
  // Run as an unprivileged user when the tests run as root, so that file
  // permissions apply (the sandbox is then opened to everyone).  That user
  // runs a copy of the binary (unprivilegedBinary()).
  bool unprivileged = false;
  // The program to run; cardtag when null.
  const char* binary = nullptr;
  // The largest file the run may write (RLIMIT_FSIZE), in bytes; 0: no limit.
  long fileSizeLimit = 0;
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

// One output line: the card cut or padded to 80 columns, the tag (or 18
// spaces), CR LF.
std::string lrnLine(const std::string& card, const std::string& tag = "");

}  // namespace cardtag::e2e
