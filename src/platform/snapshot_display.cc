#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/cp437.h"
#include "platform/display.h"

namespace cardtag {

namespace {
bool blank(unsigned char c) { return c == ' ' || c == 0; }
}  // namespace

std::string screenSnapshot(const Screen& screen) {
  int last = 0;
  for (int r = 1; r <= Screen::kRows; ++r) {
    for (unsigned char c : screen.rowText(r)) {
      if (!blank(c)) {
        last = r;
        break;
      }
    }
  }
  std::string out;
  for (int r = 1; r <= last; ++r) {
    std::string_view row = screen.rowText(r);
    std::size_t end = row.size();
    while (end > 0 && blank(static_cast<unsigned char>(row[end - 1]))) --end;
    for (std::size_t i = 0; i < end; ++i) out += cp437Glyph(static_cast<unsigned char>(row[i]));
    out += '\n';
  }
  return out;
}

void SnapshotDisplay::finish(Screen& screen) {
  screen.takeDirtyRows();
  screen.takePendingBells();
  out_.write(screenSnapshot(screen));
}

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
