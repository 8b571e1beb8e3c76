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

// Waits for room in slices that look at the stop: 0 once there is room,
// kWriteStopped once a stop is pending.  A descriptor of the program's own
// is stopped at once, and a refused poll() is its errno; a shared stream
// is given one more look without waiting (it writes what it has room
// for), and an error of its descriptor is the write's to tell.  A reader
// that has gone away shows as ready: the next write says so.  The stop is
// looked at on every wake, not only when a slice ran out: a reader that
// takes a little now and then would otherwise keep the run writing.
int waitForRoom(int fd, bool shared) {
  for (;;) {
    const bool stopping = stopRequested();
    if (stopping && !shared) return kWriteStopped;
    pollfd p{fd, POLLOUT, 0};
    const int ready = ::poll(&p, 1, stopping ? 0 : kStopLookMs);
    if (ready > 0) return !shared && stopRequested() ? kWriteStopped : 0;
    if (ready < 0 && errno != EINTR) return shared ? 0 : errno;
    if (ready == 0 && stopping) return kWriteStopped;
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

// Someone else made a shared descriptor non-blocking: the wait before the
// next piece would see room at once, so a short pause keeps it from
// spinning.
void pauseForRoom() {
  const timespec pause{0, 1'000'000};
  nanosleep(&pause, nullptr);
}

}  // namespace

int writeAll(int fd, const char* data, std::size_t n, WriteWay way) {
  while (n > 0) {
    if (way.shared) {
      if (waitForRoom(fd, true) != 0) return kWriteStopped;
    } else if (way.nonBlocking && stopRequested()) {
      return kWriteStopped;
    }
    const std::size_t piece =
        way.shared ? pieceOf(std::string_view(data, n)) : std::min(n, way.piece);
    const ssize_t w = ::write(fd, data, piece);
    if (w < 0 && errno == EINTR) continue;
    if (w < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && (way.shared || way.nonBlocking)) {
      if (way.shared) {
        pauseForRoom();
      } else if (const int error = waitForRoom(fd, false); error != 0) {
        return error;
      }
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

// A file on disk or a device such as /dev/null takes everything at once
// and never keeps a stop waiting.
bool mayWait(int fd) {
  struct stat st;
  if (::fstat(fd, &st) != 0) return true;
  return S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode) || (S_ISCHR(st.st_mode) && ::isatty(fd));
}

}  // namespace

void OutputChannel::write(std::string_view text) {
  if (error_ != 0 || fd_ < 0) return;
  if (mayWait_ < 0) mayWait_ = mayWait(fd_) ? 1 : 0;
  WriteWay way;
  way.shared = mayWait_ == 1;
  // What a stop left unwritten is dropped, not refused.
  if (const int error = writeAll(fd_, text.data(), text.size(), way); error != kWriteStopped)
    error_ = error;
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
