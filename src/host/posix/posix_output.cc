#include "host/posix/posix_output.h"

#include <limits.h>
#include <poll.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "host/output_channel.h"
#include "host/posix/posix_stop.h"

namespace cardtag {

namespace {

// A reader that has gone away shows as ready: the next write says so.  A
// stop is looked at on every wake, not only when a slice ran out: a reader
// that takes a little now and then would otherwise keep the run writing.
int waitForRoom(int fd) {
  for (;;) {
    if (stopRequested()) return kWriteStopped;
    pollfd p{fd, POLLOUT, 0};
    const int ready = ::poll(&p, 1, kStopLookMs);
    if (ready > 0) return stopRequested() ? kWriteStopped : 0;
    if (ready < 0 && errno != EINTR) return errno;
  }
}

}  // namespace

int writeAll(int fd, const char* data, std::size_t n, WriteWay way) {
  while (n > 0) {
    if (way.nonBlocking && stopRequested()) return kWriteStopped;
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

namespace {

// A standard stream is used as it was inherited (host/output_channel.h): it is
// asked with poll() for room before each piece, in slices that look at the
// stop.  False when a stop is pending and the stream has no room now.
bool roomOrStop(int fd) {
  for (;;) {
    const bool stopping = stopRequested();
    pollfd p{fd, POLLOUT, 0};
    const int ready = ::poll(&p, 1, stopping ? 0 : kStopLookMs);
    // An error of the descriptor itself is the write's to tell.
    if (ready > 0 || (ready < 0 && errno != EINTR)) return true;
    if (ready == 0 && stopping) return false;
  }
}

// Once poll() says a pipe has room, it takes PIPE_BUF bytes without
// blocking; a piece ends at the last line end in reach, so that what is
// dropped at a stop is whole lines.
std::size_t pieceOf(std::string_view text) {
  if (text.size() <= PIPE_BUF) return text.size();
  const std::size_t end = text.rfind('\n', PIPE_BUF - 1);
  return end == std::string_view::npos ? PIPE_BUF : end + 1;
}

// A file on disk or a device such as /dev/null takes everything at once
// and never keeps a stop waiting.
bool mayWait(int fd) {
  struct stat st;
  if (::fstat(fd, &st) != 0) return true;
  return S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode) || (S_ISCHR(st.st_mode) && ::isatty(fd));
}

// Someone else made the descriptor non-blocking: the wait before the next
// piece would see room at once, so a short pause keeps it from spinning.
void pauseForRoom() {
  const timespec pause{0, 1'000'000};
  nanosleep(&pause, nullptr);
}

}  // namespace

void OutputChannel::write(std::string_view text) {
  if (error_ != 0 || fd_ < 0) return;
  if (mayWait_ < 0) mayWait_ = mayWait(fd_) ? 1 : 0;
  if (mayWait_ == 0) {
    error_ = writeAll(fd_, text.data(), text.size());
  } else {
    while (!text.empty()) {
      if (!roomOrStop(fd_)) return;  // dropped: a stop is pending
      const ssize_t w = ::write(fd_, text.data(), pieceOf(text));
      if (w < 0 && errno == EINTR) continue;
      if (w < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        pauseForRoom();
        continue;
      }
      if (w <= 0) {
        error_ = w < 0 ? errno : ENOSPC;
        break;
      }
      text.remove_prefix(static_cast<std::size_t>(w));
    }
  }
  if (error_ == EPIPE) closedPipe_ = true;
}

StreamEnd OutputChannel::close() {
  // A copy is closed, so the host reports what it refuses only on a close,
  // while the descriptor itself stays open: the terminal's settings are
  // put back through it at exit.
  const int copy = fd_ >= 0 ? ::dup(fd_) : -1;
  if (copy >= 0 && ::close(copy) != 0 && errno != EINTR && error_ == 0) error_ = errno;
  fd_ = -1;
  StreamEnd end;
  end.closedPipe = closedPipe_;
  if (error_ != 0 && !closedPipe_) end.refusal = std::strerror(error_);
  return end;
}

}  // namespace cardtag
