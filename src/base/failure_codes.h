// Failure codes: the whole numbers that name an unexpected failure.
//
// Every operation that can fail returns a Failure; kOk (code 0) means it
// did not.  Failures travel up unchanged to the error trap, which is the
// only place that reports them.  Host errors become failures in exactly one
// place per host, failureFromErrno() (host/posix/posix_errno.h) and
// failureFromWindowsError() (host/windows/windows_errors.h), so the whole
// program agrees on what each host error means; what each code and reason
// say is in messages/failure_texts.h.
//
// A failure the host gave also carries the host's reason (a directory, a
// refused permission): the code is what the failure report shows, the
// reason what standard error says.  Failures compare by their code alone.
// A success carries no reason; what the host says of an operation that
// succeeded is a note of its own (HostNote).
#pragma once

#include <cstdint>
#include <iosfwd>
#include <span>

namespace cardtag {

// Why the host refused, in the words standard error uses (hostReasonText,
// messages/failure_texts.h).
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
  // A name typed with characters the host's code page cannot hold.
  notInCodePage,
  symlinkLoop,
  // A symbolic link that names no file.
  danglingLink,
  noDevice,
  notRegularFile,
  // A pipe written to whose reader has gone away.
  readerGone,
  // A host error neither table knows: the code's own text is all there is.
  unknown,
};

class Failure {
 public:
  // Success: code 0, no reason.
  constexpr Failure() = default;
  // A named code, 1 to 255: a constant outside that range does not compile.
  consteval explicit Failure(int code, HostReason reason = HostReason::none)
      : code_(checkedCode(code)), reason_(reason) {}

  constexpr int code() const { return code_; }
  constexpr HostReason reason() const { return reason_; }
  // The same code with the host's reason.  A success stays a success, with
  // no reason.
  constexpr Failure because(HostReason reason) const {
    return code_ == 0 ? Failure() : Failure(code_, reason, Checked{});
  }

  friend constexpr bool operator==(Failure a, Failure b) { return a.code_ == b.code_; }

 private:
  struct Checked {};
  constexpr Failure(std::uint8_t code, HostReason reason, Checked) : code_(code), reason_(reason) {}
  static consteval std::uint8_t checkedCode(int code) {
    if (code < 1 || code > 255) throw "a failure code is 1 to 255";
    return static_cast<std::uint8_t>(code);
  }

  std::uint8_t code_ = 0;
  HostReason reason_ = HostReason::none;
};

// What the host said of an operation that succeeded, for standard error:
// the run goes on.  `cannotLock`: the output is open but its file system
// cannot lock it, so it stays unlocked.
enum class HostNote : std::uint8_t { none, cannotLock };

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
// output pipe's reader (host/files.h).  The run then ends as Ctrl-Break ends it;
// this code never reaches the failure report.
inline constexpr Failure kBreakPending{255};

// What the program was doing when the host refused; the same error can mean
// different things for an open for reading and for creating the output.
// An identity asked of an open file (fstat) counts as the file's open.
enum class FileOp { openRead, create, read, write, lock, close };

// What an error that neither table knows means for each operation, with the
// reason `unknown`.
Failure unknownHostError(FileOp op);

// A missing file, on both hosts: "File not found" when opening for reading
// and "Path not found" otherwise, since a create only meets it when a
// directory on the way is missing.
Failure missingFile(FileOp op);

// One row of a host's table of its errors (posix_errno.cc,
// windows_errors.cc): the host's error number, the failure it is and the
// reason it carries.  A row whose code is kOk gives the operation's code
// for an error without one of its own (unknownHostError), with the row's
// reason.
struct HostErrorRow {
  unsigned long error;
  Failure code;
  HostReason reason;
};

// The failure of `error` by the first row of `rows` that names it;
// unknownHostError(op) when none does.
Failure failureByTable(std::span<const HostErrorRow> rows, unsigned long error, FileOp op);

// For test output: the code, and the reason when there is one, in its
// words (defined with them, messages/failure_texts.cc).
std::ostream& operator<<(std::ostream& out, Failure failure);

}  // namespace cardtag
