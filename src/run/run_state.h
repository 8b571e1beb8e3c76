// The run-wide record: the screen, the trap, the open files and the count
// of lines that the steps of a run share; what standard error is told of
// the run is a record of its own within it (RunFacts, run_facts.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "console/display.h"
#include "convert/output_writer.h"
#include "platform/host.h"
#include "platform/passed_over.h"
#include "platform/screen.h"
#include "run/deck_reader.h"
#include "run/run_facts.h"

namespace cardtag {

// The error trap is its state: armed, it reports a failure and ends the
// run; suspended, the definitions-file search handles its own failed opens;
// handling (or not yet installed), a failure goes straight to the report.
enum class ErrorTrap { notInstalled, armed, suspended, handling };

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

struct Run {
  explicit Run(Host& h) : host(h) {}

  Host& host;
  // Reached only through screenOf(): a status line may still be pending.
  Screen screenModel;
  ConsoleDisplay console{screenModel};
  ErrorTrap errorTrap = ErrorTrap::notInstalled;
  RunStep step = RunStep::startUp;
  std::unique_ptr<InputFile> channel1;      // the input deck
  std::unique_ptr<OutputFile> channel2;     // the output file
  // The definitions file as the search opened it: the file checked against
  // the output is the file loaded.
  std::unique_ptr<RandomFile> channel5;
  OutputWriter writer;
  std::uint64_t lineCount = 0;
  // The end asks for the key wait at the console: a failure report, a break.
  bool keyWait = false;

  // What standard error is told at the end, and in each warning.
  RunFacts facts;
};

// A name as standard error gives it: UTF-8 text, whatever bytes the host
// reads names in (FileSystem::nameText).
inline std::string nameText(Run& run, std::string_view name) {
  return run.host.files.nameText(name);
}

inline Screen& screenOf(Run& run) { return settledScreen(run.console); }

}  // namespace cardtag
