// Standard output and standard error as the displays and the
// standard-error sink write them.  Each host defines it over its own one
// write-everything loop (posix/posix_output.cc, windows/windows_output.cc), the loop its
// files are written through as well.
//
// Both streams are shared with other processes (a pipeline, a terminal), so
// the descriptor is used as it was inherited: never made non-blocking, its
// settings never changed.
#pragma once

#include <string_view>

#include "host/stream_end.h"

namespace cardtag {

// All of every text, retrying after interruptions.  A closed pipe or any
// other refusal is kept and ends the writing: later texts are skipped.
// On POSIX a stream that takes nothing for now (a reader that does not
// read, or a descriptor someone else made non-blocking) is waited for in
// slices that look at the stop (posix/posix_stop.h), in pieces no larger than a
// pipe has room for, cut at line ends where a line end is in reach; once a
// stop is pending, what the stream cannot take at once is dropped, and the
// next text is tried again the same way.
class OutputChannel {
 public:
  explicit OutputChannel(int fd) : fd_(fd) {}
  void write(std::string_view text);
  // Whether the reader of the stream has gone away, as far as seen yet.
  bool closedPipe() const { return closedPipe_; }
  StreamEnd close();

 private:
  int fd_;
  int error_ = 0;
  bool closedPipe_ = false;
  // POSIX: whether the stream is one a write may wait on (a pipe, a socket,
  // a terminal), asked at the first write; -1 until then.
  int mayWait_ = -1;
};

}  // namespace cardtag
