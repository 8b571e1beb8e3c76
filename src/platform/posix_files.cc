/*
 * Opens files on this host and wraps each descriptor in an object that closes it when destroyed.
 * DOS names pass through resolveDosName, which walks the path one component at a time and ignores
 * case where the exact spelling is absent; refusals come back as Failure codes. Host paths are
 * opened as they are spelled, and a refusal comes back as the system's own words. Both ways of
 * opening for reading refuse directories, and the caller's file pointer is set only after the open
 * has succeeded.
 */
#include "platform/posix_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/dos_path.h"

namespace cardtag {

namespace {

// Looks at the entry itself, not at what a symbolic link points to, so a dangling link counts as
// existing and the later open reports the failure.
bool exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

// The entry of `dir` that equals `component` ignoring case, the smallest in
// byte order; empty when there is none.
std::string findIgnoringCase(const std::string& dir, std::string_view component) {
  // An empty dir stands for the root, because resolveDosName starts an absolute path with an empty
  // prefix.
  DIR* d = ::opendir(dir.empty() ? "/" : dir.c_str());
  if (d == nullptr) return {};
  std::string best;
  while (dirent* e = ::readdir(d)) {
    std::string_view entry = e->d_name;
    // Taking the smallest makes the choice independent of the order in which readdir lists
    // entries: of "Readme" and "README", the latter wins because 'E' is 69 and 'e' is 101.
    if (sameNameIgnoringCase(entry, component) && (best.empty() || entry < best)) best = entry;
  }
  ::closedir(d);
  return best;
}

FileId idFromStat(const struct stat& st) {
  // Device and inode together name one file, so two hard links to it give equal numbers.
  return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino), true};
}

class PosixInputFile : public InputFile {
 public:
  PosixInputFile(int fd, FileId id) : fd_(fd), id_(id) {}
  ~PosixInputFile() override { ::close(fd_); }
  // One successful read per call, which may give less than capacity; kOk with got at 0 means the
  // end of the file.
  Failure read(char* buffer, std::size_t capacity, std::size_t& got) override {
    for (;;) {
      const ssize_t n = ::read(fd_, buffer, capacity);
      if (n >= 0) {
        got = static_cast<std::size_t>(n);
        return kOk;
      }
      if (errno != EINTR) return failureFromErrno(errno, FileOp::read);
    }
  }
  FileId id() const override { return id_; }

 private:
  int fd_;
  FileId id_;
};

class PosixRandomFile : public RandomFile {
 public:
  explicit PosixRandomFile(int fd) : fd_(fd) {}
  ~PosixRandomFile() override { ::close(fd_); }
  // Reads on until n bytes are there or the file ends, so a short count with kOk means the end.
  // With 100 bytes in the file, offset 90 and n 20, the first pread gives 10, the second gives 0,
  // and got stays 10.
  Failure readAt(std::uint64_t offset, char* buffer, std::size_t n, std::size_t& got) override {
    got = 0;
    while (got < n) {
      const ssize_t r = ::pread(fd_, buffer + got, n - got, static_cast<off_t>(offset + got));
      if (r == 0) break;
      if (r < 0) {
        if (errno == EINTR) continue;
        return failureFromErrno(errno, FileOp::read);
      }
      got += static_cast<std::size_t>(r);
    }
    return kOk;
  }

 private:
  int fd_;
};

class PosixOutputFile : public OutputFile {
 public:
  explicit PosixOutputFile(int fd) : fd_(fd) {}
  ~PosixOutputFile() override {
    if (fd_ >= 0) ::close(fd_);
  }
  Failure write(const char* data, std::size_t n) override {
    while (n > 0) {
      const ssize_t w = ::write(fd_, data, n);
      if (w < 0 && errno == EINTR) continue;
      if (w < 0) return failureFromErrno(errno, FileOp::write);
      // No byte taken without an error is treated as a full disk; trying again could loop forever.
      if (w == 0) return kDiskFull;
      data += w;
      n -= static_cast<std::size_t>(w);
    }
    return kOk;
  }
  Failure close() override {
    const int fd = fd_;
    // Cleared before the close, so that neither a second call nor the destructor closes a number
    // that may by then belong to another file.
    fd_ = -1;
    if (fd >= 0 && ::close(fd) != 0 && errno != EINTR)
      return failureFromErrno(errno, FileOp::close);
    return kOk;
  }

 private:
  int fd_;
};

// Opens the resolved name, translating every refusal.
Failure openResolved(std::string_view name, int flags, FileOp op, int& fd) {
  std::string path;
  if (const Failure f = resolveDosName(name, path); f != kOk) return f;
  do {
    // The mode matters only when O_CREAT makes a new file, and the process's umask still takes
    // bits away from it.
    fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return failureFromErrno(errno, op);
  return kOk;
}

// An existing file, not a directory: a directory opens on this host but
// not on DOS.
Failure openForReading(std::string_view name, int& fd, FileId& id) {
  if (const Failure f = openResolved(name, O_RDONLY, FileOp::openRead, fd); f != kOk) return f;
  struct stat st;
  Failure failure = kOk;
  // Asked of the open descriptor rather than the name, so the directory check and the id belong to
  // the very file that was opened, even if the name changes meanwhile.
  if (::fstat(fd, &st) != 0) {
    failure = failureFromErrno(errno, FileOp::openRead);
  } else if (S_ISDIR(st.st_mode)) {
    failure = kPathFileAccessError;
  }
  if (failure != kOk) {
    ::close(fd);
    return failure;
  }
  id = idFromStat(st);
  return kOk;
}

}  // namespace

Failure resolveDosName(std::string_view name, std::string& hostPath) {
  std::string path;
  if (const Failure f = dosToHostPath(name, path); f != kOk) return f;
  // Each step appends a slash and a component, so "a/b" grows from "." to "./a" to "./a/b", while
  // "/a" starts from nothing.
  std::string resolved = path.front() == '/' ? "" : ".";
  std::size_t pos = 0;
  while (pos <= path.size()) {
    std::size_t slash = path.find('/', pos);
    if (slash == std::string::npos) slash = path.size();
    const std::string_view component = std::string_view(path).substr(pos, slash - pos);
    // With a trailing slash no named component is last: in "dir/" the slash is at 3 and the size
    // is 4, so a missing "dir" is kPathNotFound.
    const bool last = slash == path.size();
    pos = slash + 1;
    if (component.empty()) continue;
    std::string next = resolved + "/" + std::string(component);
    // The exact spelling wins over other cases. A last component with no match stays as given, so
    // that createOutput can make it and an open for reading gets the host's own refusal.
    if (!exists(next) && component != "." && component != "..") {
      const std::string found = findIgnoringCase(resolved, component);
      if (!found.empty()) {
        next = resolved + "/" + found;
      } else if (!last) {
        return kPathNotFound;
      }
    }
    resolved = std::move(next);
  }
  // The walk drops empty components, so a trailing slash has to be put back for the host to still
  // see the name as a directory.
  if (path.back() == '/') resolved += '/';
  hostPath = resolved.empty() ? "/" : resolved;
  return kOk;
}

Failure PosixFileSystem::openInput(std::string_view name, std::unique_ptr<InputFile>& file) {
  int fd = -1;
  FileId id;
  if (const Failure f = openForReading(name, fd, id); f != kOk) return f;
  file = std::make_unique<PosixInputFile>(fd, id);
  return kOk;
}

Failure PosixFileSystem::openRandom(std::string_view name, std::unique_ptr<RandomFile>& file) {
  int fd = -1;
  FileId id;
  if (const Failure f = openForReading(name, fd, id); f != kOk) return f;
  file = std::make_unique<PosixRandomFile>(fd);
  return kOk;
}

Failure PosixFileSystem::createOutput(std::string_view name, std::unique_ptr<OutputFile>& file) {
  int fd = -1;
  // The case-blind lookup applies here too: creating "OUT.TXT" where only "out.txt" exists empties
  // and rewrites that file.
  if (const Failure f = openResolved(name, O_WRONLY | O_CREAT | O_TRUNC, FileOp::create, fd);
      f != kOk)
    return f;
  file = std::make_unique<PosixOutputFile>(fd);
  return kOk;
}

namespace {

// -1 on failure, with the system's reason; a directory is refused.
int openHostPath(const std::string& path, std::string& reason, struct stat& st) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0 || ::fstat(fd, &st) != 0) {
    // The reason is taken before the close below, which may change errno.
    reason = std::strerror(errno);
    if (fd >= 0) ::close(fd);
    return -1;
  }
  if (S_ISDIR(st.st_mode)) {
    reason = std::strerror(EISDIR);
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

std::unique_ptr<RandomFile> openHostRandomFile(const std::string& path, std::string& reason) {
  struct stat st;
  const int fd = openHostPath(path, reason, st);
  if (fd < 0) return nullptr;
  return std::make_unique<PosixRandomFile>(fd);
}

std::unique_ptr<InputFile> openHostInputFile(const std::string& path, std::string& reason) {
  struct stat st;
  const int fd = openHostPath(path, reason, st);
  if (fd < 0) return nullptr;
  return std::make_unique<PosixInputFile>(fd, idFromStat(st));
}

std::unique_ptr<OutputFile> standardOutputFile() {
  // A duplicate, so closing the returned file leaves descriptor 1 itself open.
  return std::make_unique<PosixOutputFile>(::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0));
}

FileId PosixFileSystem::idOf(std::string_view name) {
  std::string path;
  struct stat st;
  // stat follows symbolic links, as open does, so the id matches that of the file an open would
  // reach.
  if (resolveDosName(name, path) != kOk || ::stat(path.c_str(), &st) != 0) return {};
  return idFromStat(st);
}

}  // namespace cardtag
