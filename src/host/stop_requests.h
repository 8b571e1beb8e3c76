// The stop requests a host's handlers record (posix/posix_host.h,
// windows/windows_host.h say which: SIGINT, SIGTERM and SIGHUP; Ctrl-C,
// Ctrl-Break and the console's events), for what both hosts share: the
// table tool's keyboard and the writing of a replacement.  Each host
// defines these; each is a plain load, safe from any thread.
#pragma once

#include <atomic>
#include <string_view>

namespace cardtag {

// True once a stop has been asked for.
bool stopRequested();
// The word the handlers set, not 0 once a stop has been asked for: the
// stop word of the host's keyboards (keyboard.h).
const std::atomic<int>& stopWord();
// Once stopRequested(): whether it came from the keyboard (Ctrl-C,
// SIGINT), the exit status of a process it stopped (130, 143, 129), and
// what asked, as the line "stopped by ..." names it.
bool stopFromKeyboard();
int stopExitStatus();
std::string_view stopCause();

// While one lives, the host's stop requests only record the stop, as
// cardtag's keyboard has them do; when the last goes, each is as it was,
// so that a stop ends the process as it ends any other.  For a program
// that otherwise leaves them so (the table tool), around work that must
// not be cut off (a replacement, files.h: ReplacingFile).  Made and let go
// on one thread.
class StopsTaken {
 public:
  StopsTaken();
  ~StopsTaken();
  StopsTaken(const StopsTaken&) = delete;
  StopsTaken& operator=(const StopsTaken&) = delete;
};

}  // namespace cardtag
