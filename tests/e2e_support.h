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

 private:
  std::string dir_;
};

struct Result {
  int status = -1;       // exit status, or 128 + signal
  std::string screen;    // what the program printed on standard output
};

// Runs cardtag with these arguments in the sandbox.  The environment holds
// only `env` (no PATH unless given); standard input is /dev/null.
Result runCardtag(const Sandbox& sandbox, const std::vector<std::string>& args,
                  const std::map<std::string, std::string>& env = {});

// One output line: the card cut or padded to 80 columns, the tag (or 18
// spaces), CR LF.
std::string lrnLine(const std::string& card, const std::string& tag = "");

}  // namespace cardtag::e2e
