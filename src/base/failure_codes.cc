/*
 * Turns a host's error number into a Failure through the host's own table, falling back on a code
 * chosen by the operation.
 */
#include "base/failure_codes.h"

namespace cardtag {

Failure unknownHostError(FileOp op) {
  // Write and close keep this code.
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

Failure missingFile(FileOp op) {
  return op == FileOp::openRead ? kFileNotFound.because(HostReason::notFound)
                                : kPathNotFound.because(HostReason::pathNotFound);
}

Failure failureByTable(std::span<const HostErrorRow> rows, unsigned long error, FileOp op) {
  // The first match wins, so row order matters if a number appears twice.
  for (const HostErrorRow& row : rows) {
    if (row.error != error) continue;
    // The operation picks the code and the row's reason replaces `unknown`: on a read,
    // kDeviceIoError with that reason.
    if (row.code == kOk) return unknownHostError(op).because(row.reason);
    return row.code.because(row.reason);
  }
  return unknownHostError(op);
}

}  // namespace cardtag
