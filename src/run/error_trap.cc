/*
 * Turns the way a run stops into screen text, closed files and a RunEnd. A failure enters at
 * trapFailure, which hands it to breakRun, reportFailure or endRun by its code and the trap's
 * state. These share the ErrorTrap: its step gives the reported address, and its keyWait, set on
 * the way out, is handed to finishScreen by the caller once the run has ended.
 */
#include "run/error_trap.h"

#include <cstdio>
#include <string>

#include "messages/failure_texts.h"

namespace cardtag {

namespace {

constexpr std::string_view kModuleName = "CARDTAG ";

// The first failure wins: a failed flush hides a failed close, but the close is still made. The
// writer is detached because its output is gone, so a second call finds nothing open and gives
// kOk.
Failure closeAll(RunFiles& files) {
  Failure failure = kOk;
  if (files.output) {
    failure = flushOutput(files.writer);
    const Failure closed = files.output->close();
    if (failure == kOk) failure = closed;
    files.output.reset();
    attachOutput(files.writer, nullptr);
  }
  files.deck.reset();
  files.table.reset();
  return failure;
}

// How the failure report ends, and Ctrl-Break too: every file is closed,
// and the key wait is asked for (finishScreen).
RunEnd closeAndWait(ErrorTrap& trap, RunEnd end) {
  (void)closeAll(trap.files);
  trap.keyWait = true;
  return end;
}

}  // namespace

void finishScreen(ConsoleDisplay& console, Display& display, Keyboard& keyboard, bool keyWait) {
  Screen& screen = settledScreen(console);
  // Nobody may be there to press a key when the stop came from outside.
  const auto stoppedFromOutside = [&keyboard] {
    return keyboard.breakPending() && !keyboard.breakFromKeyboard();
  };
  if (keyWait && !stoppedFromOutside() && keyboard.isConsole()) {
    screen.lineEnd();
    screen.printPlain("Hit any key to return to system");
    display.showKeyPrompt(screen);
    keyboard.waitForKey();
    screen.lineEnd();
  }
  display.finish(screen);
}

// An interrupted run would get 1 here, but statusOf asks the keyboard for its status instead.
int exitStatusFor(RunEnd end) {
  switch (end) {
    case RunEnd::converted:
      return 0;
    case RunEnd::message:
      return 2;
    default:
      return 1;
  }
}

std::string failureReportLine(Failure code, RunStep step) {
  char address[16];
  // A step of value 18 gives "0000:0012"; the mask keeps the second part to four digits.
  std::snprintf(address, sizeof address, "%04X:%04X", 0u, static_cast<unsigned>(step) & 0xffffu);
  std::string line(failureText(code));
  line += " in line 0 of module ";
  line += kModuleName;
  line += " at address ";
  line += address;
  return line;
}

RunEnd trapFailure(ErrorTrap& trap, RunFailure failure) {
  const Failure code = failure.code;
  // Tested before the facts are written, so a break is not recorded as a failure.
  if (code == kBreakPending) return breakRun(trap);
  trap.facts.failure = failure;
  trap.facts.failureStep = trap.step;
  if (trap.state != TrapState::armed) return reportFailure(trap, code);
  trap.state = TrapState::handling;
  Screen& screen = settledScreen(trap.console);
  screen.bell();
  screen.printPlain(kTrapHeading);
  std::string number = " ";
  number += std::to_string(code.code());
  number += ' ';
  screen.printPlain(number);
  screen.lineEnd();
  if (code != kFileNotFound) return reportFailure(trap, code);
  screen.lineEnd();
  screen.printPlain(kCannotFindWords);
  screen.printPlain(trap.facts.rememberedName);
  screen.lineEnd();
  screen.lineEnd();
  return endRun(trap, RunEnd::cannotFind);
}

RunEnd reportFailure(ErrorTrap& trap, Failure code) {
  // Needed for endRun, which comes here without trapFailure; only the code is replaced.
  trap.facts.failure.code = code;
  trap.facts.failureStep = trap.step;
  Screen& screen = settledScreen(trap.console);
  screen.lineEnd();
  screen.printPlain(failureReportLine(code, trap.step));
  screen.lineEnd();
  return closeAndWait(trap, RunEnd::failureReport);
}

RunEnd breakRun(ErrorTrap& trap) {
  trap.keyboard.discardTyped();
  // Printed as it stands, with no line end in front.
  settledScreen(trap.console).print("*Break*");
  return closeAndWait(trap, RunEnd::interrupted);
}

RunEnd endRun(ErrorTrap& trap, RunEnd end) {
  // Set before closing, so that a failed close is reported at this step's address.
  trap.step = RunStep::finish;
  if (const Failure f = closeAll(trap.files); f != kOk) {
    if (f == kBreakPending) return breakRun(trap);
    trap.state = TrapState::handling;
    return reportFailure(trap, f);
  }
  return end;
}

}  // namespace cardtag
