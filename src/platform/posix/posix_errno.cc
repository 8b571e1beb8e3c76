/*
 * Turns the errno of a refused file operation into the program's failure code; the operation
 * matters only for ENOENT and for errors the switch does not list.
 */
#include <cerrno>

#include "platform/failure_codes.h"

namespace cardtag {

Failure failureFromErrno(int err, FileOp op) {
  switch (err) {
    case ENOENT:
      // Any operation but openRead blames the path.
      return op == FileOp::openRead ? kFileNotFound : kPathNotFound;
    case ENOTDIR:
      return kPathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
      return kPathFileAccessError;
    case EBUSY:
    case ETXTBSY:
      return kPermissionDenied;
    case EMFILE:
    case ENFILE:
      return kTooManyFiles;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return kDiskFull;
    case EIO:
      return kDeviceIoError;
    case ENAMETOOLONG:
      return kBadFileName;
    default:
      return unknownHostError(op);
  }
}

}  // namespace cardtag
