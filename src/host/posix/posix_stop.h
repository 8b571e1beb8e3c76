// The stop that this host's signal handlers record (posix_host.h says
// which signals ask to stop), for the host's own waits that a stop must
// end as well as the run's: a wait for a pipe's reader, which may run on
// the output's writer thread.
#pragma once

namespace cardtag {

// True once a signal has asked the run to stop.  A plain load: safe from
// any thread and in a signal handler.
bool stopRequested();

// How long such a wait waits at most before it looks again: well under the
// tenth of a second within which a stop is promised to end the run.
inline constexpr int kStopLookMs = 25;

}  // namespace cardtag
