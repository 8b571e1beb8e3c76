// The Windows system error codes (GetLastError()) as failures, by the rules
// of the errno table (host/posix/posix_errno.h): ERROR_FILE_NOT_FOUND is
// ENOENT's twin.  It needs no Windows header, so that both builds test it.
#pragma once

#include "base/failure_codes.h"

namespace cardtag {

Failure failureFromWindowsError(unsigned long code, FileOp op);

// A refused lock: no failure but kOk with the note `cannotLock` where the
// share cannot lock files, else failureFromWindowsError(code, FileOp::lock)
// with `note` left alone.
Failure lockFailureFromWindowsError(unsigned long code, HostNote& note);

}  // namespace cardtag
