/*
 * Reads a whole host file into memory and replaces one as a unit, for names that may be host paths
 * or DOS names. The FileId that readHostFile gives can be passed to replaceHostFile as the file to
 * keep, so that an output naming the input under any link leaves it untouched.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/host_files.h"
#include "platform/posix/posix_files.h"

namespace cardtag {

namespace {

// Whether the file at `path` is `id`: asked of the file opened there, so a
// second name of the same file (a hard link, a symbolic link) is known.
bool isFile(const std::string& path, const FileId& id) {
  // Without O_NONBLOCK, a pipe with no writer would hold up this open.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  // A path that does not open, such as a new file's, counts as a different file.
  if (fd < 0) return false;
  struct stat st;
  const bool same = ::fstat(fd, &st) == 0 &&
                    FileId{static_cast<std::uint64_t>(st.st_dev),
                           static_cast<std::uint64_t>(st.st_ino)} == id;
  ::close(fd);
  return same;
}

}  // namespace

bool readHostFile(const std::string& name, std::string& text, FileId& id, std::string& reason) {
  const int fd = ::open(hostPathToRead(name).c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st;
  if (fd < 0 || ::fstat(fd, &st) != 0) {
    reason = std::strerror(errno);
    if (fd >= 0) ::close(fd);
    return false;
  }
  id = {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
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
    // Appends, so whatever the caller already had in text stays in front.
    text.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return true;
}

Replaced replaceHostFile(const std::string& name, const std::string& bytes, const FileId& keep,
                         std::string& reason) {
  const std::string path = hostPathToWrite(name);
  if (isFile(path, keep)) return Replaced::kept;
  // The temporary file is in the target's own folder, because rename() cannot cross file systems.
  std::string temp = path + ".XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) {
    reason = std::strerror(errno);
    return Replaced::failed;
  }
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  // Taken before fchmod() and close(), which may change errno.
  const int writeErrno = done < bytes.size() ? (errno != 0 ? errno : ENOSPC) : 0;
  // mkstemp() creates the file for its owner alone (0600).
  const bool modeSet = ::fchmod(fd, 0644) == 0;
  const bool closed = ::close(fd) == 0;
  // The rename runs only once everything before it has succeeded, so until then the old file is
  // whole under its name.
  if (writeErrno != 0 || !modeSet || !closed || ::rename(temp.c_str(), path.c_str()) != 0) {
    reason = std::strerror(writeErrno != 0 ? writeErrno : errno);
    ::unlink(temp.c_str());
    return Replaced::failed;
  }
  return Replaced::done;
}

}  // namespace cardtag
