// The records a run is made of, each step taking the ones it uses: the
// run's state (Run: the screen, the open files, the count of lines), the
// error trap (ErrorTrap), and, beside them, what standard error is told of the
// run (RunFacts, run_facts.h).
#pragma once

#include <cstdint>
#include <memory>

#include "console/display.h"
#include "convert/output_writer.h"
#include "host/host.h"
#include "run/run_facts.h"
#include "screen/screen.h"

namespace cardtag {

// The error trap is in one of these states: armed, it reports a failure and
// ends the run; suspended, the definitions-file search handles its own
// failed opens; handling (or not yet installed), a failure goes straight to
// the report.
enum class TrapState { notInstalled, armed, suspended, handling };

// The ways a run ends; each has its exit status (exitStatusFor).
enum class RunEnd {
  converted,      // the deck converted to its end, warnings included
  message,        // a command-line message (A to D)
  notFound,       // the definitions file was found nowhere
  cannotFind,     // the trap's code 53 end
  failureReport,  // any other failure
  interrupted,    // Ctrl-Break
};

// 0 converted, 2 a command-line message, 1 every other end; a run
// stopped by a break takes the keyboard's status instead (runProgram).
int exitStatusFor(RunEnd end);

// The files a run holds open, and the writer that buffers the output.
struct RunFiles {
  std::unique_ptr<InputFile> deck;
  std::unique_ptr<OutputFile> output;
  // The definitions file as the search opened it: the file checked against
  // the output is the file loaded.
  std::unique_ptr<RandomFile> table;
  OutputWriter writer;
  // The standard streams' identities, taken once the deck is open and
  // checked against each input (messages/standard_streams.h).
  StandardStreamIds streams;
};

// The two counts of the whole run.
struct RunCounts {
  std::uint64_t lines = 0;     // taken from the deck
  std::uint64_t warnings = 0;  // and internal errors, counted as they come
};

// The run's state: the screen, the open files and the counts.
struct Run {
  // Provided, so that making one (std::make_unique<Run>()) does not first
  // zero the output buffer: the writer fills it as it goes.
  Run() {}

  RunCounts counts;
  // Reached only through the console's settledScreen(): a status line may
  // still be pending.
  Screen screenModel;
  ConsoleDisplay console{screenModel, counts.lines};
  RunFiles files;
};

// The error trap: its state, the step the run is in, and what it acts on
// when a failure reaches it.  It prints on the console, discards what was
// typed on a break, closes every file and records the failure in the
// facts (error_trap.h); a step that takes the trap may end the run.
struct ErrorTrap {
  TrapState state = TrapState::notInstalled;
  RunStep step = RunStep::startUp;
  // The end asks for the key wait at the console: a failure report, a break.
  bool keyWait = false;
  ConsoleDisplay& console;
  Keyboard& keyboard;
  RunFiles& files;
  RunFacts& facts;
};

}  // namespace cardtag
