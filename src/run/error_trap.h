// Every way a run can end, and the error trap that most failures reach.
//
// The trap acts once: it sounds the bell and prints "Critical Error
// Occured: " with the code at the cursor.  Code 53 then names the remembered
// file and the run ends; any other code goes on to the failure report.  A
// failure while the trap is not armed goes straight to the failure report.
// Every end closes all files; what was written to the output stays.  A
// stop that ended a wait of the host's (host/files.h: kBreakPending) ends the run
// as Ctrl-Break does, wherever it comes.
#pragma once

#include "base/failure_codes.h"
#include "run/run_state.h"

namespace cardtag {

// What the trap prints before the code, and before the name of the file
// code 53 could not find.
inline constexpr std::string_view kTrapHeading = "Critical Error Occured: ";
inline constexpr std::string_view kCannotFindWords = "Cannot find file: ";

// Records `failure` in the facts, with the step the run is in, and ends
// the run with it.
RunEnd trapFailure(ErrorTrap& trap, RunFailure failure);

// The report line for a failure: its text, "line 0", the module and the
// address of the step the run was in.
std::string failureReportLine(Failure code, RunStep step);

RunEnd reportFailure(ErrorTrap& trap, Failure code);

// Ctrl-Break: "*Break*" at the cursor, then the end of a failure report.
RunEnd breakRun(ErrorTrap& trap);

// The screen's part of every end, once the run has ended: after a failure
// report or a break at the console (unless a stop came from outside), the
// prompt, shown with the screen up to it before the wait for a key, then
// its line end; then the final screen (Display::finish).  `keyWait` is the
// trap's (ErrorTrap::keyWait).
void finishScreen(ConsoleDisplay& console, Display& display, Keyboard& keyboard, bool keyWait);

// Closes every file.  A failure while closing (the last of the output not
// fitting on the disk) gives the failure report.
RunEnd endRun(ErrorTrap& trap, RunEnd end);

}  // namespace cardtag
