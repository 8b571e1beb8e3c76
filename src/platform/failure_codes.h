// Failure codes: the whole numbers that name an unexpected failure.
//
// Every operation that can fail returns a Failure; kOk (code 0) means it
// did not.  Failures travel up unchanged to the error trap, which is the
// only place that reports them.  Host errors become failures in exactly one
// place per host, failureFromErrno() and failureFromWindowsError(), so the
// whole program agrees on what each host error means.
//
// A failure the host gave also carries the host's reason (a directory, a
// refused permission, a lock the file system cannot take): the code is what
// the failure report shows, the reason what standard error says.  Failures
// compare by their code alone.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string_view>

namespace cardtag {

// Why the host refused, in the words standard error uses (hostReasonText).
// `none` for a failure the program raised itself: its code says it all.
enum class HostReason : std::uint8_t {
  none,
  notFound,
  pathNotFound,
  isDirectory,
  permissionDenied,
  inUse,
  tooManyFiles,
  diskFull,
  ioError,
  badName,
  noDrive,
  notReady,
  mediaError,
  tryAgain,
  interrupted,
  noLocks,
  notSupported,
  symlinkLoop,
  noDevice,
  notRegularFile,
  // A pipe written to whose reader has gone away.
  readerGone,
  // Not a refusal: the file is open but its file system cannot lock it.
  cannotLock,
  // A host error neither table knows: the code's own text is all there is.
  unknown,
};

class Failure {
 public:
  constexpr Failure() = default;
  constexpr explicit Failure(int code, HostReason reason = HostReason::none)
      : code_(static_cast<std::uint8_t>(code)), reason_(reason) {}

  constexpr int code() const { return code_; }
  constexpr HostReason reason() const { return reason_; }
  // The same code with the host's reason.
  constexpr Failure because(HostReason reason) const { return Failure(code_, reason); }

  friend constexpr bool operator==(Failure a, Failure b) { return a.code_ == b.code_; }

 private:
  std::uint8_t code_ = 0;
  HostReason reason_ = HostReason::none;
};

inline constexpr Failure kOk{};

// The codes the program raises or the hosts give.
inline constexpr Failure kIllegalFunctionCall{5};
inline constexpr Failure kOverflow{6};
inline constexpr Failure kSubscriptOutOfRange{9};
inline constexpr Failure kOutOfStringSpace{14};
inline constexpr Failure kFileNotFound{53};
inline constexpr Failure kDeviceIoError{57};
inline constexpr Failure kDiskFull{61};
inline constexpr Failure kInputPastEndOfFile{62};
inline constexpr Failure kBadRecordNumber{63};
inline constexpr Failure kBadFileName{64};
inline constexpr Failure kTooManyFiles{67};
inline constexpr Failure kDeviceUnavailable{68};
inline constexpr Failure kPermissionDenied{70};
inline constexpr Failure kDiskNotReady{71};
inline constexpr Failure kDiskMediaError{72};
inline constexpr Failure kPathFileAccessError{75};
inline constexpr Failure kPathNotFound{76};

// Not a failure of the run but an answer that travels the same way: a stop
// request (Keyboard::breakPending()) ended a wait of the host's, for an
// output pipe's reader (files.h).  The run then ends as Ctrl-Break ends it;
// this code never reaches the failure report.
inline constexpr Failure kBreakPending{255};

// What the program was doing when the host refused; the same error can mean
// different things for an open for reading and for creating the output.
// An identity asked of an open file (fstat) counts as the file's open.
enum class FileOp { openRead, create, read, write, lock, close };

// Maps a host errno to the failure shown to the user, with its reason.  A
// missing file (ENOENT) is "File not found" when opening for reading and
// "Path not found" otherwise: a create only meets ENOENT when a directory is
// missing.  A lock the file system cannot take is no failure: kOk with the
// reason `cannotLock`.  Defined with the POSIX host (posix_errno.cc).
Failure failureFromErrno(int err, FileOp op);

// The same for a Windows system error code (GetLastError()), by the same
// rules: ERROR_FILE_NOT_FOUND is ENOENT's twin.  Host-neutral, so that both
// builds test it.
Failure failureFromWindowsError(unsigned long code, FileOp op);

// What an error that neither table knows means for each operation, with the
// reason `unknown`.
Failure unknownHostError(FileOp op);

// The text the failure report shows for a code; "Unprintable error" for a
// code without a text of its own.
std::string_view failureText(Failure code);

// What standard error says for a reason; empty for `none` and `unknown`.
std::string_view hostReasonText(HostReason reason);

// For test output: the code, and the reason when there is one.
std::ostream& operator<<(std::ostream& out, Failure failure);

}  // namespace cardtag
