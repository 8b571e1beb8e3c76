#include "platform/failure_codes.h"

#include <cerrno>

namespace cardtag {

Failure failureFromErrno(int err, FileOp op) {
  switch (err) {
    case ENOENT:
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
      break;
  }
  switch (op) {
    case FileOp::openRead:
      return kFileNotFound;
    case FileOp::create:
      return kTooManyFiles;
    case FileOp::read:
      return kDeviceIoError;
    case FileOp::write:
    case FileOp::close:
      return kPathFileAccessError;
  }
  return kPathFileAccessError;
}

std::string_view failureText(Failure code) {
  switch (code) {
    case 5:
      return "Illegal function call";
    case 6:
      return "Overflow";
    case 9:
      return "Subscript out of range";
    case 14:
      return "Out of string space";
    case 53:
      return "File not found";
    case 57:
      return "Device I/O error";
    case 61:
      return "Disk full";
    case 62:
      return "Input past end of file";
    case 63:
      return "Bad record number";
    case 64:
      return "Bad file name";
    case 67:
      return "Too many files";
    case 68:
      return "Device unavailable";
    case 70:
      return "Permission denied";
    case 71:
      return "Disk not ready";
    case 72:
      return "Disk-media error";
    case 75:
      return "Path/File access error";
    case 76:
      return "Path not found";
    default:
      return "Unprintable error";
  }
}

}  // namespace cardtag
