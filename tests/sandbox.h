// A fresh temporary directory for one test, removed with everything in it
// afterwards.  Built on std::filesystem, so that the unit tests that need a
// scratch directory run on both hosts.
#pragma once

#include <string>

namespace cardtag::e2e {

class Sandbox {
 public:
  Sandbox();
  ~Sandbox();
  Sandbox(const Sandbox&) = delete;
  Sandbox& operator=(const Sandbox&) = delete;

  // The directory's own path is path("").
  std::string path(const std::string& name) const { return dir_ + "/" + name; }
  void write(const std::string& name, const std::string& bytes) const;
  void mkdir(const std::string& name) const;
  std::string read(const std::string& name) const;
  bool exists(const std::string& name) const;
  // Sets the permission bits (on Windows only the write bits count).
  void chmod(const std::string& name, int mode) const;

 private:
  std::string dir_;
};

}  // namespace cardtag::e2e
