#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/host_files.h"

namespace cardtag {

bool readHostFile(const std::string& path, std::string& text, std::string& reason) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    reason = std::strerror(errno);
    return false;
  }
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      reason = std::strerror(errno);
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return true;
}

bool replaceHostFile(const std::string& path, const std::string& bytes, std::string& reason) {
  std::string temp = path + ".XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) {
    reason = std::strerror(errno);
    return false;
  }
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  const int writeErrno = done < bytes.size() ? (errno != 0 ? errno : ENOSPC) : 0;
  const bool modeSet = ::fchmod(fd, 0644) == 0;
  const bool closed = ::close(fd) == 0;
  if (writeErrno != 0 || !modeSet || !closed || ::rename(temp.c_str(), path.c_str()) != 0) {
    reason = std::strerror(writeErrno != 0 ? writeErrno : errno);
    ::unlink(temp.c_str());
    return false;
  }
  return true;
}

}  // namespace cardtag
