#include "platform/failure_codes.h"

namespace cardtag {

namespace {

// The Windows system error codes the table knows (winerror.h).
enum WindowsError : unsigned long {
  kErrorFileNotFound = 2,
  kErrorPathNotFound = 3,
  kErrorTooManyOpenFiles = 4,
  kErrorAccessDenied = 5,
  kErrorInvalidDrive = 15,
  kErrorWriteProtect = 19,
  kErrorNotReady = 21,
  kErrorCrc = 23,
  kErrorSectorNotFound = 27,
  kErrorWriteFault = 29,
  kErrorReadFault = 30,
  kErrorSharingViolation = 32,
  kErrorLockViolation = 33,
  kErrorHandleDiskFull = 39,
  kErrorBadNetPath = 53,
  kErrorBadNetName = 67,
  kErrorCannotMake = 82,
  kErrorDiskFull = 112,
  kErrorInvalidName = 123,
  kErrorBadPathName = 161,
  kErrorFileNameTooLong = 206,
  kErrorDirectory = 267,
  kErrorIoDevice = 1117,
  kErrorDiskQuotaExceeded = 1295,
};

}  // namespace

Failure unknownHostError(FileOp op) {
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

Failure failureFromWindowsError(unsigned long code, FileOp op) {
  switch (code) {
    case kErrorFileNotFound:
      return op == FileOp::openRead ? kFileNotFound : kPathNotFound;
    case kErrorPathNotFound:
    case kErrorBadNetPath:
    case kErrorBadNetName:
    case kErrorBadPathName:
      return kPathNotFound;
    case kErrorAccessDenied:
    case kErrorWriteProtect:
    case kErrorCannotMake:
    case kErrorDirectory:
      return kPathFileAccessError;
    case kErrorSharingViolation:
    case kErrorLockViolation:
      return kPermissionDenied;
    case kErrorTooManyOpenFiles:
      return kTooManyFiles;
    case kErrorHandleDiskFull:
    case kErrorDiskFull:
    case kErrorDiskQuotaExceeded:
      return kDiskFull;
    case kErrorInvalidDrive:
      return kDeviceUnavailable;
    case kErrorNotReady:
      return kDiskNotReady;
    case kErrorCrc:
    case kErrorSectorNotFound:
      return kDiskMediaError;
    case kErrorWriteFault:
    case kErrorReadFault:
    case kErrorIoDevice:
      return kDeviceIoError;
    case kErrorInvalidName:
    case kErrorFileNameTooLong:
      return kBadFileName;
    default:
      return unknownHostError(op);
  }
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
