// The one loop on this host that writes all of a text to a descriptor:
// standard output's channel (host/output_channel.h), the output files and the
// replacements (FileSystem::openReplacement) are written through it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace cardtag {

// How a descriptor takes its writes.  The defaults suit a blocking one
// that takes any amount.
struct WriteWay {
  // The most given to one write (a pipe takes at most PIPE_BUF whole).
  std::size_t piece = SIZE_MAX;
  // The descriptor is open without blocking (one the program opened
  // itself: a pipe or a terminal as the output): when it takes nothing
  // now, room is waited for in slices, and a stop ends the wait, as it
  // ends the writing before each piece, so that a reader that takes a
  // little now and then cannot keep a stopped run writing.
  bool nonBlocking = false;
  // A shared standard stream that may wait (a pipe, a socket, a terminal),
  // used as it was inherited (host/output_channel.h): room is asked for
  // with poll() before each piece, in slices that look at the stop, and a
  // piece is no larger than a pipe takes whole, cut at the last line end
  // in reach; once a stop is pending, what it cannot take at once is
  // dropped.  `piece` and `nonBlocking` do not apply.
  bool shared = false;
};

// What writeAll answers for a write that a stop ended: of a non-blocking
// descriptor, or of a shared stream that had no room once the stop came.
inline constexpr int kWriteStopped = -1;

// Writes all n bytes, retrying after interruptions.  0 when all were
// taken, or the errno of the first refusal (ENOSPC when the host took no
// byte), or kWriteStopped; what was written before stays.
int writeAll(int fd, const char* data, std::size_t n, WriteWay way = {});

}  // namespace cardtag
