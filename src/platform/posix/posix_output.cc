#include "platform/posix/posix_output.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/output_channel.h"
#include "platform/posix/posix_stop.h"

namespace cardtag {

namespace {

// A reader that has gone away shows as ready: the next write says so.
int waitForRoom(int fd) {
  for (;;) {
    pollfd p{fd, POLLOUT, 0};
    const int ready = ::poll(&p, 1, kStopLookMs);
    if (ready > 0) return 0;
    if (ready < 0 && errno != EINTR) return errno;
    if (ready == 0 && stopRequested()) return kWriteStopped;
  }
}

}  // namespace

int writeAll(int fd, const char* data, std::size_t n, WriteWay way) {
  while (n > 0) {
    const ssize_t w = ::write(fd, data, std::min(n, way.piece));
    if (w < 0 && errno == EINTR) continue;
    if (w < 0 && way.nonBlocking && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (const int error = waitForRoom(fd); error != 0) return error;
      continue;
    }
    if (w < 0) return errno;
    if (w == 0) return ENOSPC;
    data += w;
    n -= static_cast<std::size_t>(w);
  }
  return 0;
}

void OutputChannel::write(std::string_view text) {
  if (error_ == 0) error_ = writeAll(fd_, text.data(), text.size());
}

std::string OutputChannel::close() {
  // A copy is closed, so the host reports what it refuses only on a close,
  // while the descriptor itself stays open: the terminal's settings are
  // put back through it at exit.
  const int copy = fd_ >= 0 ? ::dup(fd_) : -1;
  if (copy >= 0 && ::close(copy) != 0 && errno != EINTR && error_ == 0) error_ = errno;
  fd_ = -1;
  return error_ == 0 ? std::string() : std::string(std::strerror(error_));
}

}  // namespace cardtag
