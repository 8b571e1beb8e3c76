/*
 * Queries the descriptors themselves through isatty, ioctl and fstat; a query that fails answers
 * false.
 */
#include "host/posix/posix_console.h"

#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "screen/screen.h"

namespace cardtag {

bool liveScreenFits(int fd, std::string_view term) {
  if (!isatty(fd) || term.empty() || term == "dumb") return false;
  winsize size{};
  if (ioctl(fd, TIOCGWINSZ, &size) != 0) return false;
  return size.ws_col >= Screen::kCols && size.ws_row >= Screen::kRows;
}

bool sameTerminal(int a, int b) {
  struct stat sa, sb;
  if (!isatty(a) || !isatty(b) || fstat(a, &sa) != 0 || fstat(b, &sb) != 0) return false;
  // st_rdev identifies the terminal device; st_dev would only identify the file system holding its
  // node.
  return sa.st_rdev == sb.st_rdev;
}

}  // namespace cardtag
