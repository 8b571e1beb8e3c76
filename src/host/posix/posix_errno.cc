#include "host/posix/posix_errno.h"

#include <cerrno>

namespace cardtag {

namespace {

// What each errno means; kOk: the operation's code, with the reason.
constexpr HostErrorRow kErrnoRows[] = {
    {ENOTDIR, kPathNotFound, HostReason::pathNotFound},
    {EACCES, kPathFileAccessError, HostReason::permissionDenied},
    {EPERM, kPathFileAccessError, HostReason::permissionDenied},
    {EROFS, kPathFileAccessError, HostReason::permissionDenied},
    {EISDIR, kPathFileAccessError, HostReason::isDirectory},
    {EBUSY, kPermissionDenied, HostReason::inUse},
    {ETXTBSY, kPermissionDenied, HostReason::inUse},
    {EMFILE, kTooManyFiles, HostReason::tooManyFiles},
    {ENFILE, kTooManyFiles, HostReason::tooManyFiles},
    {ENOSPC, kDiskFull, HostReason::diskFull},
    {EDQUOT, kDiskFull, HostReason::diskFull},
    {EFBIG, kDiskFull, HostReason::diskFull},
    {EIO, kDeviceIoError, HostReason::ioError},
    // Storage the host refused, as a refused allocation of our own.
    {ENOMEM, kOutOfStringSpace, HostReason::none},
    {EPIPE, kPathFileAccessError, HostReason::readerGone},
    {ENAMETOOLONG, kBadFileName, HostReason::badName},
    {EAGAIN, kOk, HostReason::tryAgain},
    {EINTR, kOk, HostReason::interrupted},
    {ENOLCK, kOk, HostReason::noLocks},
    {EOPNOTSUPP, kOk, HostReason::notSupported},
    {ELOOP, kOk, HostReason::symlinkLoop},
    // A socket, or a device that is not there (a terminal with no
    // controlling one).
    {ENXIO, kOk, HostReason::noDevice},
    // A read at a position of a pipe.
    {ESPIPE, kOk, HostReason::notRegularFile},
};

}  // namespace

Failure failureFromErrno(int err, FileOp op) {
  if (err == ENOENT) return missingFile(op);
  // A lock that does not come at once is held by another run.
  if (err == EAGAIN && op == FileOp::lock) return kPermissionDenied.because(HostReason::inUse);
  return failureByTable(kErrnoRows, static_cast<unsigned long>(err), op);
}

Failure lockFailureFromErrno(int err, HostNote& note) {
  // A file system without a lock service (some network ones) refuses every
  // lock: the run goes on without it.
  if (err == ENOLCK || err == EOPNOTSUPP) {
    note = HostNote::cannotLock;
    return kOk;
  }
  return failureFromErrno(err, FileOp::lock);
}

}  // namespace cardtag
