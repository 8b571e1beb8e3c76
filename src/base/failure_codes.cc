#include "base/failure_codes.h"

namespace cardtag {

Failure unknownHostError(FileOp op) {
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

}  // namespace cardtag
