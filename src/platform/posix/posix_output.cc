#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/display.h"

namespace cardtag {

void OutputChannel::write(std::string_view text) {
  while (!text.empty() && error_ == 0) {
    const ssize_t n = ::write(fd_, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) error_ = errno;
    if (n == 0) error_ = ENOSPC;
    if (n <= 0) break;
    text.remove_prefix(static_cast<std::size_t>(n));
  }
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
