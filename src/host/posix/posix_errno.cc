#include "host/posix/posix_errno.h"

#include <cerrno>

namespace cardtag {

namespace {

Failure errnoFailure(int err, FileOp op) {
  switch (err) {
    case ENOENT:
      return op == FileOp::openRead ? kFileNotFound.because(HostReason::notFound)
                                    : kPathNotFound.because(HostReason::pathNotFound);
    case ENOTDIR:
      return kPathNotFound.because(HostReason::pathNotFound);
    case EACCES:
    case EPERM:
    case EROFS:
      return kPathFileAccessError.because(HostReason::permissionDenied);
    case EISDIR:
      return kPathFileAccessError.because(HostReason::isDirectory);
    case EBUSY:
    case ETXTBSY:
      return kPermissionDenied.because(HostReason::inUse);
    case EMFILE:
    case ENFILE:
      return kTooManyFiles.because(HostReason::tooManyFiles);
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return kDiskFull.because(HostReason::diskFull);
    case EIO:
      return kDeviceIoError.because(HostReason::ioError);
    case ENOMEM:
      // Storage the host refused, as a refused allocation of our own.
      return kOutOfStringSpace;
    case EPIPE:
      return kPathFileAccessError.because(HostReason::readerGone);
    case ENAMETOOLONG:
      return kBadFileName.because(HostReason::badName);
    case EAGAIN:
      // A lock that does not come at once is held by another run.
      if (op == FileOp::lock) return kPermissionDenied.because(HostReason::inUse);
      return unknownHostError(op).because(HostReason::tryAgain);
    case EINTR:
      return unknownHostError(op).because(HostReason::interrupted);
    case ENOLCK:
      return unknownHostError(op).because(HostReason::noLocks);
    case EOPNOTSUPP:
      return unknownHostError(op).because(HostReason::notSupported);
    case ELOOP:
      return unknownHostError(op).because(HostReason::symlinkLoop);
    case ENXIO:
      // A socket, or a device that is not there (a terminal with no
      // controlling one).
      return unknownHostError(op).because(HostReason::noDevice);
    case ESPIPE:
      // A read at a position of a pipe.
      return unknownHostError(op).because(HostReason::notRegularFile);
    default:
      return unknownHostError(op);
  }
}

}  // namespace

Failure failureFromErrno(int err, FileOp op) { return errnoFailure(err, op); }

Failure lockFailureFromErrno(int err, HostNote& note) {
  // A file system without a lock service (some network ones) refuses every
  // lock: the run goes on without it.
  if (err == ENOLCK || err == EOPNOTSUPP) {
    note = HostNote::cannotLock;
    return kOk;
  }
  return errnoFailure(err, FileOp::lock);
}

}  // namespace cardtag
