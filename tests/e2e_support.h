// Running the real cardtag binary in a fresh temporary directory, with a
// controlled environment and standard output on a pipe.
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
  long peakKb = 0;     // peak resident memory, from wait4
};

struct Options {
  std::map<std::string, std::string> env;  // the whole environment
  // Run as an unprivileged user when the tests run as root, so that file
  // permissions apply (the sandbox is then opened to everyone).
  bool unprivileged = false;
  // The program to run; cardtag when null.
  const char* binary = nullptr;
};

// A cardtag started in the background.
struct Running {
  int pid = -1;
  int output = -1;  // read end of its standard output
};

// Starts cardtag with these arguments in the sandbox; standard input is
// /dev/null, the environment only `options.env` (no PATH unless given).
Running startCardtag(const Sandbox& sandbox, const std::vector<std::string>& args,
                     const Options& options = {});
// Collects its output and waits for it to end.
Result finish(Running& running);

Result runCardtag(const Sandbox& sandbox, const std::vector<std::string>& args,
                  const Options& options = {});

// One output line: the card cut or padded to 80 columns, the tag (or 18
// spaces), CR LF.
std::string lrnLine(const std::string& card, const std::string& tag = "");

}  // namespace cardtag::e2e
