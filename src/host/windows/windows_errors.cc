/*
 * Turns a Windows error code and the operation that met it into a Failure with a code and a
 * reason. Most codes are looked up in kErrorRows through failureByTable(). Two cases are settled
 * before the table: a missing file, whose meaning depends on the operation, and a lock that the
 * share does not support, which is no failure at all.
 */
#include "host/windows/windows_errors.h"

namespace cardtag {

namespace {

// The Windows system error codes the table knows (winerror.h).
enum WindowsError : unsigned long {
  kErrorInvalidFunction = 1,
  // This one has no row in kErrorRows: failureFromWindowsError() must catch it before the lookup,
  // or it would be treated as a code the table does not know.
  kErrorFileNotFound = 2,
  kErrorPathNotFound = 3,
  kErrorTooManyOpenFiles = 4,
  // Despite the names, this does not become kPermissionDenied but kPathFileAccessError (75).
  // kPermissionDenied (70) is for a file in use, the two violations below.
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
  // Windows gives this when another open of the file excludes the one asked for, and the next when
  // a range of the file is locked.
  kErrorSharingViolation = 32,
  kErrorLockViolation = 33,
  // Windows has two codes for a full disk, this and kErrorDiskFull; both need a row.
  kErrorHandleDiskFull = 39,
  kErrorNotSupported = 50,
  kErrorBadNetPath = 53,
  kErrorBadNetName = 67,
  kErrorCannotMake = 82,
  // A pipe whose other end has gone may be told by this code or by kErrorNoData, so both give
  // readerGone.
  kErrorBrokenPipe = 109,
  kErrorDiskFull = 112,
  kErrorInvalidName = 123,
  kErrorBadPathName = 161,
  kErrorFileNameTooLong = 206,
  kErrorNoData = 232,
  kErrorDirectory = 267,
  kErrorOperationAborted = 995,
  kErrorIoDevice = 1117,
  // Its row holds kOk, which is not success here: a write that meets it fails with the write's own
  // code, 75, and the reason tryAgain.
  kErrorNoSystemResources = 1450,
  kErrorNotEnoughQuota = 1816,
  kErrorDiskQuotaExceeded = 1295,
};

// What each error means; kOk: the operation's code, with the reason.
constexpr HostErrorRow kErrorRows[] = {
    {kErrorPathNotFound, kPathNotFound, HostReason::pathNotFound},
    {kErrorBadNetPath, kPathNotFound, HostReason::pathNotFound},
    {kErrorBadNetName, kPathNotFound, HostReason::pathNotFound},
    {kErrorBadPathName, kPathNotFound, HostReason::pathNotFound},
    {kErrorAccessDenied, kPathFileAccessError, HostReason::permissionDenied},
    {kErrorWriteProtect, kPathFileAccessError, HostReason::permissionDenied},
    {kErrorCannotMake, kPathFileAccessError, HostReason::permissionDenied},
    {kErrorDirectory, kPathFileAccessError, HostReason::isDirectory},
    {kErrorSharingViolation, kPermissionDenied, HostReason::inUse},
    {kErrorLockViolation, kPermissionDenied, HostReason::inUse},
    {kErrorTooManyOpenFiles, kTooManyFiles, HostReason::tooManyFiles},
    {kErrorHandleDiskFull, kDiskFull, HostReason::diskFull},
    {kErrorDiskFull, kDiskFull, HostReason::diskFull},
    {kErrorDiskQuotaExceeded, kDiskFull, HostReason::diskFull},
    {kErrorInvalidDrive, kDeviceUnavailable, HostReason::noDrive},
    {kErrorNotReady, kDiskNotReady, HostReason::notReady},
    {kErrorCrc, kDiskMediaError, HostReason::mediaError},
    {kErrorSectorNotFound, kDiskMediaError, HostReason::mediaError},
    {kErrorWriteFault, kDeviceIoError, HostReason::ioError},
    {kErrorReadFault, kDeviceIoError, HostReason::ioError},
    {kErrorIoDevice, kDeviceIoError, HostReason::ioError},
    {kErrorBrokenPipe, kPathFileAccessError, HostReason::readerGone},
    {kErrorNoData, kPathFileAccessError, HostReason::readerGone},
    {kErrorInvalidName, kBadFileName, HostReason::badName},
    {kErrorFileNameTooLong, kBadFileName, HostReason::badName},
    // Storage the host refused, as a refused allocation of our own.
    {kErrorNotEnoughMemory, kOutOfStringSpace, HostReason::none},
    {kErrorOutOfMemory, kOutOfStringSpace, HostReason::none},
    {kErrorNoSystemResources, kOk, HostReason::tryAgain},
    {kErrorNotEnoughQuota, kOk, HostReason::tryAgain},
    {kErrorOperationAborted, kOk, HostReason::interrupted},
    {kErrorInvalidFunction, kOk, HostReason::notSupported},
    {kErrorNotSupported, kOk, HostReason::notSupported},
};

}  // namespace

// The operation decides what a missing file means: code 2 gives 53 for openRead but 76 for create.
// A code without a row, such as 87, also takes its number from the operation: 53 for openRead, 67
// for create.
Failure failureFromWindowsError(unsigned long code, FileOp op) {
  if (code == kErrorFileNotFound) return missingFile(op);
  return failureByTable(kErrorRows, code, op);
}

Failure lockFailureFromWindowsError(unsigned long code, HostNote& note) {
  // A share without byte-range locks refuses the lock as a function it
  // does not have: the run goes on without it.
  if (code == kErrorInvalidFunction || code == kErrorNotSupported) {
    // The note is the caller's only sign that the file is not locked, since the result is the same
    // kOk as for a lock that was taken.
    note = HostNote::cannotLock;
    return kOk;
  }
  // Other refusals do fail: code 33, a range locked elsewhere, gives 70 with the reason inUse.
  return failureFromWindowsError(code, FileOp::lock);
}

}  // namespace cardtag
