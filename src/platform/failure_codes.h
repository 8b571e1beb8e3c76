// Failure codes: the whole numbers that name an unexpected failure.
//
// Every operation that can fail returns a Failure; kOk (0) means it did not.
// Failures travel up unchanged to the error trap, which is the only place
// that reports them.  Host errors become failure codes in exactly one place
// per host, failureFromErrno() and failureFromWindowsError(), so the whole
// program agrees on what each host error means.
#pragma once

#include <string_view>

namespace cardtag {

using Failure = int;
inline constexpr Failure kOk = 0;

// The codes the program raises itself.
inline constexpr Failure kIllegalFunctionCall = 5;
inline constexpr Failure kOverflow = 6;
inline constexpr Failure kSubscriptOutOfRange = 9;
inline constexpr Failure kFileNotFound = 53;
inline constexpr Failure kDeviceIoError = 57;
inline constexpr Failure kDiskFull = 61;
inline constexpr Failure kInputPastEndOfFile = 62;
inline constexpr Failure kBadRecordNumber = 63;
inline constexpr Failure kBadFileName = 64;
inline constexpr Failure kTooManyFiles = 67;
inline constexpr Failure kDeviceUnavailable = 68;
inline constexpr Failure kPermissionDenied = 70;
inline constexpr Failure kDiskNotReady = 71;
inline constexpr Failure kDiskMediaError = 72;
inline constexpr Failure kPathFileAccessError = 75;
inline constexpr Failure kPathNotFound = 76;

// Not failures of the run but answers that travel the same way; they are
// handled before they could reach the trap.
// A read found no data yet (a pipe or a device); see InputFile.
inline constexpr Failure kNoDataYet = -1;
// The deck reader stopped because Ctrl-Break is pending.
inline constexpr Failure kBreakPending = -2;
// The deck reader found no line left: the data ended with the line before.
inline constexpr Failure kDeckEnded = -3;

// What the program was doing when the host refused; the same errno can mean
// different things for an open for reading and for creating the output.
enum class FileOp { openRead, create, read, write, close };

// Maps a host errno to the failure code shown to the user.  A missing file
// (ENOENT) is "File not found" when opening for reading and "Path not found"
// otherwise: a create only meets ENOENT when a directory is missing.
// Defined with the POSIX host (posix_errno.cc).
Failure failureFromErrno(int err, FileOp op);

// The same for a Windows system error code (GetLastError()), by the same
// rules: ERROR_FILE_NOT_FOUND is ENOENT's twin.  Host-neutral, so that both
// builds test it.
Failure failureFromWindowsError(unsigned long code, FileOp op);

// What an error that neither table knows means for each operation.
Failure unknownHostError(FileOp op);

// The text the failure report shows for a code; "Unprintable error" for a
// code without a text of its own.
std::string_view failureText(Failure code);

}  // namespace cardtag
