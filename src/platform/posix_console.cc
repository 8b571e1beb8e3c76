/*
 * Decides from the terminal's own answers whether the live screen can be drawn, and holds
 * diagnostic lines until 64 KiB have gathered, a flush is asked for or the sink is destroyed.
 */
#include "platform/posix_console.h"

#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/screen.h"

namespace cardtag {

namespace {
constexpr std::size_t kHeldBytes = 64 * 1024;
}  // namespace

bool liveScreenFits(int fd, std::string_view term) {
  if (!isatty(fd) || term.empty() || term == "dumb") return false;
  winsize size{};
  // A terminal that cannot tell its size counts as one that does not fit.
  if (ioctl(fd, TIOCGWINSZ, &size) != 0) return false;
  return size.ws_col >= Screen::kCols && size.ws_row >= Screen::kRows;
}

bool sameTerminal(int a, int b) {
  struct stat sa, sb;
  if (!isatty(a) || !isatty(b) || fstat(a, &sa) != 0 || fstat(b, &sb) != 0) return false;
  return sa.st_rdev == sb.st_rdev;
}

void PosixDiagnosticSink::report(std::string_view line) {
  // Only report obeys the reporting_ switch; a note is held and written either way.
  if (reporting_) add(line);
}

void PosixDiagnosticSink::note(std::string_view line) { add(line); }

void PosixDiagnosticSink::add(std::string_view line) {
  held_.append(line).push_back('\n');
  if (held_.size() >= kHeldBytes) flush();
}

void PosixDiagnosticSink::flush() {
  std::string_view text = held_;
  while (!text.empty()) {
    const ssize_t n = ::write(fd_, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    // A write may take only part of the text, so the loop goes on with the rest.
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  held_.clear();
}

}  // namespace cardtag
