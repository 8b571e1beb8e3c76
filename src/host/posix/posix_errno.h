// The POSIX host's errors as failures: the one table of what each errno
// means (posix_errno.cc).
#pragma once

#include "base/failure_codes.h"

namespace cardtag {

// Maps a host errno to the failure shown to the user, with its reason.  A
// missing file (ENOENT) is "File not found" when opening for reading and
// "Path not found" otherwise: a create only meets ENOENT when a directory is
// missing.  Storage the host refused (ENOMEM) is code 14, as a refused
// allocation of the program's own, with no reason of the host's.
Failure failureFromErrno(int err, FileOp op);

// A refused lock: no failure but kOk with the note `cannotLock` where the
// file system cannot lock files, else failureFromErrno(err, FileOp::lock)
// with `note` left alone.
Failure lockFailureFromErrno(int err, HostNote& note);

}  // namespace cardtag
