#include "host/windows/windows_errors.h"

namespace cardtag {

namespace {

// The Windows system error codes the table knows (winerror.h).
enum WindowsError : unsigned long {
  kErrorInvalidFunction = 1,
  kErrorFileNotFound = 2,
  kErrorPathNotFound = 3,
  kErrorTooManyOpenFiles = 4,
  kErrorAccessDenied = 5,
  kErrorNotEnoughMemory = 8,
  kErrorOutOfMemory = 14,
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
  kErrorNotSupported = 50,
  kErrorBadNetPath = 53,
  kErrorBadNetName = 67,
  kErrorCannotMake = 82,
  kErrorBrokenPipe = 109,
  kErrorDiskFull = 112,
  kErrorInvalidName = 123,
  kErrorBadPathName = 161,
  kErrorFileNameTooLong = 206,
  kErrorNoData = 232,
  kErrorDirectory = 267,
  kErrorOperationAborted = 995,
  kErrorIoDevice = 1117,
  kErrorNoSystemResources = 1450,
  kErrorNotEnoughQuota = 1816,
  kErrorDiskQuotaExceeded = 1295,
};

}  // namespace

namespace {

Failure windowsFailure(unsigned long code, FileOp op) {
  switch (code) {
    case kErrorFileNotFound:
      return op == FileOp::openRead ? kFileNotFound.because(HostReason::notFound)
                                    : kPathNotFound.because(HostReason::pathNotFound);
    case kErrorPathNotFound:
    case kErrorBadNetPath:
    case kErrorBadNetName:
    case kErrorBadPathName:
      return kPathNotFound.because(HostReason::pathNotFound);
    case kErrorAccessDenied:
    case kErrorWriteProtect:
    case kErrorCannotMake:
      return kPathFileAccessError.because(HostReason::permissionDenied);
    case kErrorDirectory:
      return kPathFileAccessError.because(HostReason::isDirectory);
    case kErrorSharingViolation:
    case kErrorLockViolation:
      return kPermissionDenied.because(HostReason::inUse);
    case kErrorTooManyOpenFiles:
      return kTooManyFiles.because(HostReason::tooManyFiles);
    case kErrorHandleDiskFull:
    case kErrorDiskFull:
    case kErrorDiskQuotaExceeded:
      return kDiskFull.because(HostReason::diskFull);
    case kErrorInvalidDrive:
      return kDeviceUnavailable.because(HostReason::noDrive);
    case kErrorNotReady:
      return kDiskNotReady.because(HostReason::notReady);
    case kErrorCrc:
    case kErrorSectorNotFound:
      return kDiskMediaError.because(HostReason::mediaError);
    case kErrorWriteFault:
    case kErrorReadFault:
    case kErrorIoDevice:
      return kDeviceIoError.because(HostReason::ioError);
    case kErrorBrokenPipe:
    case kErrorNoData:
      return kPathFileAccessError.because(HostReason::readerGone);
    case kErrorInvalidName:
    case kErrorFileNameTooLong:
      return kBadFileName.because(HostReason::badName);
    case kErrorNotEnoughMemory:
    case kErrorOutOfMemory:
      return kOutOfStringSpace;
    case kErrorNoSystemResources:
    case kErrorNotEnoughQuota:
      return unknownHostError(op).because(HostReason::tryAgain);
    case kErrorOperationAborted:
      return unknownHostError(op).because(HostReason::interrupted);
    case kErrorInvalidFunction:
    case kErrorNotSupported:
      return unknownHostError(op).because(HostReason::notSupported);
    default:
      return unknownHostError(op);
  }
}

}  // namespace

Failure failureFromWindowsError(unsigned long code, FileOp op) { return windowsFailure(code, op); }

Failure lockFailureFromWindowsError(unsigned long code, HostNote& note) {
  // A share without byte-range locks refuses the lock as a function it
  // does not have: the run goes on without it.
  if (code == kErrorInvalidFunction || code == kErrorNotSupported) {
    note = HostNote::cannotLock;
    return kOk;
  }
  return windowsFailure(code, FileOp::lock);
}

}  // namespace cardtag
