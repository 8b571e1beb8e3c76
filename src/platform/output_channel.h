// Standard output as the displays and the standard-error sink write it.
// Each host defines it over its own one write-everything loop
// (posix_output.cc, windows_output.cc), the loop its files are written
// through as well.
#pragma once

#include <string>
#include <string_view>

namespace cardtag {

// All of every text, retrying after interruptions.  The first refusal is
// kept and ends the writing.
class OutputChannel {
 public:
  explicit OutputChannel(int fd) : fd_(fd) {}
  void write(std::string_view text);
  std::string close();

 private:
  int fd_;
  int error_ = 0;
};

}  // namespace cardtag
