// The stop that this host's signal handlers record (posix_host.h says
// which signals ask to stop), for the host's own waits that a stop must
// end as well as the run's: a wait for a pipe's reader, which may run on
// the output's writer thread, and the writing of a replacement.
#pragma once

#include "host/stop_requests.h"

namespace cardtag {

// stopRequested() (stop_requests.h) is true once a signal has asked the
// run to stop, and safe in a signal handler too; its status is 128 + the
// signal's number, its cause the signal's name (SIGINT, SIGTERM, SIGHUP).
// StopsTaken installs the keyboard's handler for each of them that is not
// ignored (an ignored one stays ignored), and puts back the action each
// had.

// How long such a wait waits at most before it looks again: well under the
// tenth of a second within which a stop is promised to end the run.
inline constexpr int kStopLookMs = 25;

}  // namespace cardtag
