/*
 * Turns Windows error codes into Failure values, and failures, reasons and notes into text. The
 * mapping is one switch, windowsFailure(), which both Windows entry points share; codes with no
 * failure of their own fall back on unknownHostError(), whose reason is replaced when a better one
 * is known. The text functions return views of string literals, so the caller owns nothing and the
 * text outlives the call. Nothing here keeps state, so calls may come in any order.
 */
#include "platform/failure_codes.h"

#include <ostream>

namespace cardtag {

namespace {

// The Windows system error codes the table knows (winerror.h).
enum WindowsError : unsigned long {
  // The enum is unscoped and its underlying type is that of the incoming code, so these names
  // serve as case labels and compare with it without a cast.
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

Failure unknownHostError(FileOp op) {
  // Write and close keep this 75; the other operations replace it, with 53 for openRead, 67 for
  // create and lock, and 57 for read.
  Failure code = kPathFileAccessError;
  switch (op) {
    case FileOp::openRead:
      code = kFileNotFound;
      break;
    case FileOp::create:
    case FileOp::lock:
      code = kTooManyFiles;
      break;
    case FileOp::read:
      code = kDeviceIoError;
      break;
    case FileOp::write:
    case FileOp::close:
      break;
  }
  return code.because(HostReason::unknown);
}

namespace {

Failure windowsFailure(unsigned long code, FileOp op) {
  switch (code) {
    case kErrorFileNotFound:
      // Opening for reading gives 53; every other operation gives 76, the same code and reason as
      // a missing directory.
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
      // A file held by someone else is code 70, while refused access above is 75, so callers that
      // compare codes alone can still tell the two apart.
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
      // This compares equal to the refused access and directory cases, since all are code 75; only
      // reason() shows that a pipe lost its reader.
      return kPathFileAccessError.because(HostReason::readerGone);
    case kErrorInvalidName:
    case kErrorFileNameTooLong:
      return kBadFileName.because(HostReason::badName);
    case kErrorNotEnoughMemory:
    case kErrorOutOfMemory:
      // No host reason is attached here: it stays `none`, so the code's own text has to say it
      // all.
      return kOutOfStringSpace;
    case kErrorNoSystemResources:
    case kErrorNotEnoughQuota:
      // The code depends on the operation and only the reason is fixed: a read that meets this
      // error gives 57 and a create gives 67, both with `tryAgain` in place of `unknown`. The next
      // two groups work the same way.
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

// The two codes are caught before the shared table, which would turn them into code 67 with
// `notSupported` and so fail the lock. As the answer is then kOk, the note is the caller's only
// sign that no lock is held. On every other path the note is left untouched, so the caller must
// set it beforehand.
Failure lockFailureFromWindowsError(unsigned long code, HostNote& note) {
  // A share without byte-range locks refuses the lock as a function it
  // does not have: the run goes on without it.
  if (code == kErrorInvalidFunction || code == kErrorNotSupported) {
    note = HostNote::cannotLock;
    return kOk;
  }
  return windowsFailure(code, FileOp::lock);
}

// An empty view means there is nothing to add, so a caller that builds a message has to test for
// it before writing punctuation around the text. A value that no case names also ends up empty,
// through the return after the switch.
std::string_view hostReasonText(HostReason reason) {
  switch (reason) {
    case HostReason::none:
    case HostReason::unknown:
      return {};
    case HostReason::notFound:
      return "not found";
    case HostReason::pathNotFound:
      return "a directory on the way does not exist";
    case HostReason::isDirectory:
      return "is a directory";
    case HostReason::permissionDenied:
      return "permission denied";
    case HostReason::inUse:
      return "the file is in use";
    case HostReason::tooManyFiles:
      return "too many open files";
    case HostReason::diskFull:
      return "disk full";
    case HostReason::ioError:
      return "input/output error";
    case HostReason::badName:
      return "not a valid file name";
    case HostReason::noDrive:
      return "no such drive";
    case HostReason::notReady:
      return "the drive is not ready";
    case HostReason::mediaError:
      return "the disk cannot be read";
    case HostReason::tryAgain:
      return "resource temporarily unavailable";
    case HostReason::interrupted:
      return "interrupted by a signal";
    case HostReason::noLocks:
      return "the system has no locks left";
    case HostReason::notSupported:
      return "the file system does not support this operation";
    case HostReason::notInCodePage:
      return "holds characters that the code page cannot hold";
    case HostReason::symlinkLoop:
      return "too many levels of symbolic links";
    case HostReason::danglingLink:
      return "a symbolic link to a file that does not exist";
    case HostReason::noDevice:
      return "no such device or address";
    case HostReason::notRegularFile:
      return "not a regular file";
    case HostReason::readerGone:
      return "the reader closed the pipe";
  }
  return {};
}

std::string_view hostNoteText(HostNote note) {
  switch (note) {
    case HostNote::none:
      return {};
    case HostNote::cannotLock:
      return "this file system cannot lock files; another run could write it at the same time";
  }
  return {};
}

std::ostream& operator<<(std::ostream& out, Failure failure) {
  out << "code " << failure.code();
  // A failure without a reason prints its code alone, as in "code 53"; with `notFound` it becomes
  // "code 53 (not found)".
  if (failure.reason() != HostReason::none) out << " (" << hostReasonText(failure.reason()) << ')';
  return out;
}

// Only the number is looked at, so failures that differ in their reason share one text. kOk and
// kBreakPending have no case and would come out as "Unprintable error"; callers have to sort them
// out first.
std::string_view failureText(Failure code) {
  switch (code.code()) {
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
