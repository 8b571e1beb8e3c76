#include "host/posix/posix_files.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

#include "base/dos_path.h"
#include "host/posix/posix_dos_names.h"
#include "host/posix/posix_errno.h"
#include "host/posix/posix_output.h"
#include "host/posix/posix_stop.h"
#include "hostparts/write_behind.h"

namespace cardtag {

namespace {

FileId idFromStat(const struct stat& st) {
  return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

Failure idOfOpen(int fd, FileOp op, FileId& id) {
  struct stat st;
  if (::fstat(fd, &st) != 0) return failureFromErrno(errno, op);
  id = idFromStat(st);
  return kOk;
}

// Opened without blocking, so a pipe without a writer does not hold up the
// run where Ctrl-C cannot reach it.  Anything but a file on disk is asked
// with poll() whether it has data before it is read.
class PosixInputFile : public InputFile {
 public:
  PosixInputFile(int fd, bool onDisk, std::string name)
      : fd_(fd), onDisk_(onDisk), name_(std::move(name)) {}
  ~PosixInputFile() override { ::close(fd_); }
  ReadResult read(char* buffer, std::size_t capacity) override {
    if (!onDisk_) {
      pollfd p{fd_, POLLIN, 0};
      const int ready = ::poll(&p, 1, 0);
      if (ready == 0 || (ready < 0 && errno == EINTR)) return {.noDataYet = true};
      if (ready < 0) return {.failure = failureFromErrno(errno, FileOp::read)};
    }
    for (;;) {
      const ssize_t n = ::read(fd_, buffer, capacity);
      if (n >= 0) return {.got = static_cast<std::size_t>(n)};
      if (errno == EAGAIN || errno == EWOULDBLOCK) return {.noDataYet = true};
      if (errno != EINTR) return {.failure = failureFromErrno(errno, FileOp::read)};
    }
  }
  Failure waitForData(int milliseconds) override {
    if (onDisk_) return kOk;
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, milliseconds) < 0 && errno != EINTR)
      return failureFromErrno(errno, FileOp::read);
    return kOk;
  }
  Failure id(FileId& id) override { return idOfOpen(fd_, FileOp::read, id); }
  std::string_view hostName() const override { return name_; }

 private:
  int fd_;
  bool onDisk_;
  std::string name_;
};

// Only a file on disk has positions: a device such as /dev/zero would give
// as many bytes as asked at any of them, so it is refused as a pipe
// refuses a read at a position.
class PosixRandomFile : public RandomFile {
 public:
  PosixRandomFile(int fd, bool onDisk, std::string name)
      : fd_(fd), onDisk_(onDisk), name_(std::move(name)) {}
  ~PosixRandomFile() override { ::close(fd_); }
  Failure readAt(std::uint64_t offset, char* buffer, std::size_t n, std::size_t& got) override {
    got = 0;
    if (!onDisk_) return failureFromErrno(ESPIPE, FileOp::read);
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
  Failure id(FileId& id) override { return idOfOpen(fd_, FileOp::read, id); }
  std::string_view hostName() const override { return name_; }

 private:
  int fd_;
  bool onDisk_;
  std::string name_;
};

// ext4 marks a file cut to length 0 for a write-back at the next close of
// any open of it, and that close waits until everything written since is
// on its way to the disk: the close at a stop or at the end would take
// tens of milliseconds a hundred megabytes.  A second open of the same
// file (through /proc, so that it is the open file itself whatever its
// name is now), closed before anything is written, takes that close while
// there is nothing to write back.  It keeps the lock, which flock() holds
// for the first open alone.  Where /proc is missing, or refuses to open
// the file for reading, the last close pays as before.
void releaseCutFile(int fd) {
  char path[32];
  std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd);
  int again;
  do {
    again = ::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  } while (again < 0 && errno == EINTR);
  if (again >= 0) ::close(again);
}

// A file on disk is written as it is given.  Anything else (a pipe, a
// terminal) is open without blocking, so that a wait for its reader is one
// a stop can end: the writer waits for room in slices and gives up when a
// stop is pending and no room came in a slice.  A pipe is given whole lines
// of at most PIPE_BUF bytes at a time, which it takes whole or not at all,
// so that whatever it holds at a stop ends with a whole line.
class PosixOutputFile : public OutputFile {
 public:
  PosixOutputFile(int fd, std::string name, bool nonBlocking, bool pipe)
      : fd_(fd), name_(std::move(name)), nonBlocking_(nonBlocking), pipe_(pipe) {}
  ~PosixOutputFile() override {
    if (fd_ >= 0) ::close(fd_);
  }
  Failure id(FileId& id) override { return idOfOpen(fd_, FileOp::create, id); }
  std::string_view hostName() const override { return name_; }
  Failure lock(HostNote& note) override {
    while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
      if (errno != EINTR) return lockFailureFromErrno(errno, note);
    }
    return kOk;
  }
  // As O_TRUNC would: only a file on disk is cut, and only one that holds
  // something.  Cutting an empty file changes none of its bytes, but ext4
  // takes any cut to 0 for a rewrite in place and starts writing back all
  // the new data at the close, in this thread (releaseCutFile).
  Failure empty(std::uint64_t& emptied) override {
    emptied = 0;
    struct stat st;
    if (::fstat(fd_, &st) != 0) return failureFromErrno(errno, FileOp::create);
    if (!S_ISREG(st.st_mode) || st.st_size == 0) return kOk;
    while (::ftruncate(fd_, 0) != 0) {
      if (errno != EINTR) return failureFromErrno(errno, FileOp::create);
    }
    releaseCutFile(fd_);
    emptied = static_cast<std::uint64_t>(st.st_size);
    return kOk;
  }
  // ENOSPC, for a write the host took no byte of, is code 61 as well.
  Failure write(const char* data, std::size_t n) override {
    const WriteWay way{pipe_ ? kPipePiece : SIZE_MAX, nonBlocking_};
    const int error = writeAll(fd_, data, n, way);
    if (error == kWriteStopped) return kBreakPending;
    if (error != 0) return failureFromErrno(error, FileOp::write);
    return kOk;
  }
  Failure close() override {
    const int fd = fd_;
    fd_ = -1;
    if (fd >= 0 && ::close(fd) != 0 && errno != EINTR)
      return failureFromErrno(errno, FileOp::close);
    return kOk;
  }

 private:
  static constexpr std::size_t kPipePiece = PIPE_BUF / kOutputRecordSize * kOutputRecordSize;
  static_assert(kPipePiece > 0);

  int fd_;
  std::string name_;
  bool nonBlocking_;
  bool pipe_;
};

// The output goes out from a writer thread, which takes no signals
// (host/thread_signals.h): Ctrl-C must reach the thread that reads the deck,
// whose blocked read it interrupts.
std::unique_ptr<OutputFile> writtenBehind(std::unique_ptr<OutputFile> file) {
  return std::make_unique<WriteBehindFile>(std::move(file));
}

// The host path as it is written: a path in the current directory without
// the "./" that resolving puts in front of it.
std::string writtenPath(const std::string& path) {
  return path.starts_with("./") && path.size() > 2 ? path.substr(2) : path;
}

// Opens the resolved name, translating every refusal; `path` is the host
// path opened.
Failure openResolved(std::string_view name, int flags, FileOp op, int& fd, std::string& path) {
  if (const Failure f = resolveDosName(name, path, op); f != kOk) return f;
  do {
    fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return failureFromErrno(errno, op);
  path = writtenPath(path);
  return kOk;
}

// Without blocking: a pipe that nobody reads yet refuses such an open, and
// is waited for in slices, as a blocking open would wait, until a reader
// comes or a stop is pending.
Failure openForWriting(const std::string& path, int& fd) {
  for (;;) {
    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd >= 0) return kOk;
    const int err = errno;
    if (err == EINTR) continue;
    struct stat st;
    if (err != ENXIO || ::stat(path.c_str(), &st) != 0 || !S_ISFIFO(st.st_mode))
      return failureFromErrno(err, FileOp::create);
    if (stopRequested()) return kBreakPending;
    const timespec slice{0, kStopLookMs * 1'000'000L};
    nanosleep(&slice, nullptr);
    if (stopRequested()) return kBreakPending;
  }
}

// An existing file, not a directory: a directory opens on this host but
// not on DOS.
Failure openForReading(std::string_view name, int& fd, bool& onDisk, std::string& path) {
  if (const Failure f = openResolved(name, O_RDONLY | O_NONBLOCK, FileOp::openRead, fd, path);
      f != kOk)
    return f;
  struct stat st;
  Failure failure = kOk;
  if (::fstat(fd, &st) != 0) {
    failure = failureFromErrno(errno, FileOp::openRead);
  } else if (S_ISDIR(st.st_mode)) {
    failure = failureFromErrno(EISDIR, FileOp::openRead);
  }
  if (failure != kOk) {
    ::close(fd);
    return failure;
  }
  onDisk = S_ISREG(st.st_mode);
  return kOk;
}

}  // namespace

Failure PosixFileSystem::openInput(std::string_view name, std::unique_ptr<InputFile>& file) {
  int fd = -1;
  bool onDisk = false;
  std::string path;
  if (const Failure f = openForReading(name, fd, onDisk, path); f != kOk) return f;
  file = std::make_unique<PosixInputFile>(fd, onDisk, std::move(path));
  return kOk;
}

Failure PosixFileSystem::openRandom(std::string_view name, std::unique_ptr<RandomFile>& file) {
  int fd = -1;
  bool onDisk = false;
  std::string path;
  if (const Failure f = openForReading(name, fd, onDisk, path); f != kOk) return f;
  file = std::make_unique<PosixRandomFile>(fd, onDisk, std::move(path));
  return kOk;
}

Failure PosixFileSystem::openOutput(std::string_view name, std::unique_ptr<OutputFile>& file) {
  std::string path;
  if (const Failure f = resolveDosName(name, path, FileOp::create); f != kOk) return f;
  int fd = -1;
  if (const Failure f = openForWriting(path, fd); f != kOk) return f;
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    const Failure f = failureFromErrno(errno, FileOp::create);
    ::close(fd);
    return f;
  }
  const bool onDisk = S_ISREG(st.st_mode);
  if (onDisk) {
    // Flags that cannot be read are not cleared by guesswork: every other
    // flag F_SETFL sets would go with them.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
      const Failure f = failureFromErrno(errno, FileOp::create);
      ::close(fd);
      return f;
    }
  }
  file = writtenBehind(std::make_unique<PosixOutputFile>(fd, writtenPath(path), !onDisk,
                                                         S_ISFIFO(st.st_mode)));
  return kOk;
}

bool PosixFileSystem::standardStreamId(StandardStream stream, FileId& id) {
  struct stat st;
  const int fd = stream == StandardStream::output ? STDOUT_FILENO : STDERR_FILENO;
  if (::fstat(fd, &st) != 0 || S_ISCHR(st.st_mode)) return false;
  id = idFromStat(st);
  return true;
}

std::string PosixFileSystem::failedName(std::string_view name, bool toCreate) {
  std::string path;
  if (resolveDosName(name, path, toCreate ? FileOp::create : FileOp::openRead) != kOk) return {};
  struct stat st;
  if (!toCreate && ::lstat(path.c_str(), &st) != 0) return {};
  return writtenPath(path);
}

}  // namespace cardtag
