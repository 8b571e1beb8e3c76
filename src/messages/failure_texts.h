// What the failure codes, the host's reasons and its notes say: the text
// the failure report shows for a code, and the words standard error uses
// for a reason or a note.
#pragma once

#include <string_view>

#include "base/failure_codes.h"

namespace cardtag {

// What standard error says for a reason; empty for `none` and `unknown`.
constexpr std::string_view hostReasonText(HostReason reason) {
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

// And for a note; empty for `none`.
std::string_view hostNoteText(HostNote note);

// The words standard error gives for storage that ran out.
inline constexpr std::string_view kOutOfMemoryWords = "out of memory";

// One row for each code the program raises or the hosts give: the text the
// failure report shows, and the words standard error gives it when the
// program raised it itself, with no reason of the host's (empty: the
// report's text stands for them, with the code).
struct FailureRow {
  Failure code;
  std::string_view text;
  std::string_view ownCause;
};

inline constexpr FailureRow kFailureRows[] = {
    {kIllegalFunctionCall, "Illegal function call", {}},
    {kOverflow, "Overflow", {}},
    {kSubscriptOutOfRange, "Subscript out of range", {}},
    {kOutOfStringSpace, "Out of string space", kOutOfMemoryWords},
    {kFileNotFound, "File not found", hostReasonText(HostReason::notFound)},
    {kDeviceIoError, "Device I/O error", hostReasonText(HostReason::ioError)},
    {kDiskFull, "Disk full", hostReasonText(HostReason::diskFull)},
    {kInputPastEndOfFile, "Input past end of file", {}},
    {kBadRecordNumber, "Bad record number", {}},
    {kBadFileName, "Bad file name", hostReasonText(HostReason::badName)},
    {kTooManyFiles, "Too many files", hostReasonText(HostReason::tooManyFiles)},
    {kDeviceUnavailable, "Device unavailable", hostReasonText(HostReason::noDrive)},
    {kPermissionDenied, "Permission denied", hostReasonText(HostReason::inUse)},
    {kDiskNotReady, "Disk not ready", {}},
    {kDiskMediaError, "Disk-media error", {}},
    {kPathFileAccessError, "Path/File access error", hostReasonText(HostReason::permissionDenied)},
    {kPathNotFound, "Path not found", hostReasonText(HostReason::pathNotFound)},
};

// The text the failure report shows for a code; "Unprintable error" for a
// code without a row.
std::string_view failureText(Failure code);

// The words for a failure the program raised itself: its row's ownCause.
std::string_view ownCause(Failure code);

}  // namespace cardtag
