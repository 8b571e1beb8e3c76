#include "messages/failure_texts.h"

#include <ostream>

namespace cardtag {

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
  if (failure.reason() != HostReason::none) out << " (" << hostReasonText(failure.reason()) << ')';
  return out;
}

}  // namespace cardtag
