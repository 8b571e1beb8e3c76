#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

#include "host/posix/posix_errno.h"
#include "host/posix/posix_files.h"
#include "host/posix/posix_output.h"
#include "host/posix/posix_stop.h"
#include "hostparts/replacement.h"

namespace cardtag {

namespace {

// As many links as the kernel follows in one path.
constexpr int kMostLinks = 40;
// Names tried beside the file before its folder is taken to be unwritable.
constexpr int kMostTries = 100;

// The folder part of a path, its last "/" included; empty for a name in
// the current directory.
std::string folderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// What the path reaches through its symbolic links: `target` the path of
// a file that is not a link, and `st` its lstat when `exists`.  A path
// that reaches nothing is a new file only when no link led there.
Failure followLinks(const std::string& path, std::string& target, struct stat& st, bool& exists) {
  target = path;
  for (int hops = 0;; ++hops) {
    if (::lstat(target.c_str(), &st) != 0) {
      if (errno != ENOENT) return failureFromErrno(errno, FileOp::create);
      if (hops > 0) return kPathNotFound.because(HostReason::danglingLink);
      exists = false;
      return kOk;
    }
    if (!S_ISLNK(st.st_mode)) {
      exists = true;
      return kOk;
    }
    if (hops == kMostLinks) return failureFromErrno(ELOOP, FileOp::create);
    std::string link(static_cast<std::size_t>(st.st_size) + 1, '\0');
    const ssize_t n = ::readlink(target.c_str(), link.data(), link.size());
    if (n < 0) return failureFromErrno(errno, FileOp::create);
    // A link that changed under us is read again at the next look.
    if (static_cast<std::size_t>(n) == link.size()) continue;
    link.resize(static_cast<std::size_t>(n));
    target = link.front() == '/' ? link : folderOf(target) + link;
  }
}

// Six characters a second run at the same moment will not pick: the time
// in nanoseconds, the process and a count of the names tried.
std::uint64_t nextUnique() {
  static std::uint64_t tried = 0;
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<std::uint64_t>(now.tv_nsec) ^
         (static_cast<std::uint64_t>(now.tv_sec) << 30) ^
         (static_cast<std::uint64_t>(::getpid()) << 40) ^ ++tried;
}

class PosixReplacingFile : public ReplacingFile {
 public:
  explicit PosixReplacingFile(std::string target) : target_(std::move(target)) {}
  ~PosixReplacingFile() override {
    if (fd_ >= 0) ::close(fd_);
    if (!beside_.empty() && !committed_) ::unlink(beside_.c_str());
  }

  // Makes the file beside, with the mode given (the umask applies to a new
  // file's mode, not to one kept from the file replaced).
  Failure open(mode_t mode, bool keepMode) {
    const std::string folder = folderOf(target_);
    const std::string name = target_.substr(folder.size());
    for (int tries = 0; tries < kMostTries; ++tries) {
      std::string beside = folder + besideFileName<char>(name, nextUnique());
      do {
        fd_ = ::open(beside.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
      } while (fd_ < 0 && errno == EINTR);
      if (fd_ < 0 && errno == EEXIST) continue;
      if (fd_ < 0) return failureFromErrno(errno, FileOp::create);
      beside_ = std::move(beside);
      if (keepMode && ::fchmod(fd_, mode) != 0) return failureFromErrno(errno, FileOp::create);
      return kOk;
    }
    return failureFromErrno(EEXIST, FileOp::create);
  }

  Failure write(const char* data, std::size_t n) override {
    return writeUnlessStopped(data, n, [this](const char* piece, std::size_t size) {
      const int error = writeAll(fd_, piece, size);
      return error == 0 ? kOk : failureFromErrno(error, FileOp::write);
    });
  }

  Failure commit() override {
    if (stopRequested()) return kBreakPending;
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0 && errno != EINTR) return failureFromErrno(errno, FileOp::close);
    if (::rename(beside_.c_str(), target_.c_str()) != 0)
      return failureFromErrno(errno, FileOp::create);
    committed_ = true;
    return kOk;
  }

 private:
  // First: taken before the file beside is made, given back after it is
  // removed.
  StopsTaken stops_;
  std::string target_;
  std::string beside_;
  int fd_ = -1;
  bool committed_ = false;
};

}  // namespace

Failure PosixFileSystem::openReplacement(std::string_view name,
                                         std::unique_ptr<ReplacingFile>& file) {
  std::string path;
  if (const Failure f = resolveDosName(name, path, FileOp::create); f != kOk) return f;
  std::string target;
  struct stat st {};
  bool exists = false;
  if (const Failure f = followLinks(path, target, st, exists); f != kOk) return f;
  if (exists && S_ISDIR(st.st_mode)) return failureFromErrno(EISDIR, FileOp::create);
  if (exists && !S_ISREG(st.st_mode))
    return kPathFileAccessError.because(HostReason::notRegularFile);
  auto replacing = std::make_unique<PosixReplacingFile>(std::move(target));
  if (const Failure f = replacing->open(st.st_mode & 07777, exists); f != kOk) return f;
  file = std::move(replacing);
  return kOk;
}

}  // namespace cardtag
