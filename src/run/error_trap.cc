#include "run/error_trap.h"

#include <cstdio>
#include <string>

namespace cardtag {

namespace {

constexpr std::string_view kModuleName = "CARDTAG ";

Failure closeAll(Run& run) {
  Failure failure = kOk;
  if (run.channel2) {
    failure = flushOutput(run.writer);
    const Failure closed = run.channel2->close();
    if (failure == kOk) failure = closed;
    run.channel2.reset();
    attachOutput(run.writer, nullptr);
  }
  run.channel1.reset();
  run.channel5.reset();
  return failure;
}

// How the failure report ends, and Ctrl-Break too: every file is closed,
// and the key wait is asked for (finishScreen).
RunEnd closeAndWait(Run& run, RunEnd end) {
  (void)closeAll(run);
  run.keyWait = true;
  return end;
}

}  // namespace

void finishScreen(Run& run) {
  Screen& screen = screenOf(run);
  Display& display = run.host.display;
  Keyboard& keyboard = run.host.keyboard;
  // Nobody may be there to press a key when the stop came from outside.
  const auto stoppedFromOutside = [&keyboard] {
    return keyboard.breakPending() && !keyboard.breakFromKeyboard();
  };
  if (run.keyWait && !stoppedFromOutside() && keyboard.isConsole()) {
    screen.lineEnd();
    screen.printPlain("Hit any key to return to system");
    display.showKeyPrompt(screen);
    keyboard.waitForKey();
    screen.lineEnd();
  }
  display.finish(screen);
}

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
  std::snprintf(address, sizeof address, "%04X:%04X", 0u, static_cast<unsigned>(step) & 0xffffu);
  std::string line(failureText(code));
  line += " in line 0 of module ";
  line += kModuleName;
  line += " at address ";
  line += address;
  return line;
}

RunEnd trapFailure(Run& run, Failure code) {
  if (code == kBreakPending) return breakRun(run);
  run.facts.failure = code;
  run.facts.failureStep = run.step;
  if (run.errorTrap != ErrorTrap::armed) return reportFailure(run, code);
  run.errorTrap = ErrorTrap::handling;
  Screen& screen = screenOf(run);
  screen.bell();
  screen.printPlain("Critical Error Occured: ");
  std::string number = " ";
  number += std::to_string(code.code());
  number += ' ';
  screen.printPlain(number);
  screen.lineEnd();
  if (code != kFileNotFound) return reportFailure(run, code);
  screen.lineEnd();
  screen.printPlain("Cannot find file: ");
  screen.printPlain(run.facts.rememberedName);
  screen.lineEnd();
  screen.lineEnd();
  return endRun(run, RunEnd::cannotFind);
}

RunEnd reportFailure(Run& run, Failure code) {
  run.facts.failure = code;
  run.facts.failureStep = run.step;
  Screen& screen = screenOf(run);
  screen.lineEnd();
  screen.printPlain(failureReportLine(code, run.step));
  screen.lineEnd();
  return closeAndWait(run, RunEnd::failureReport);
}

RunEnd breakRun(Run& run) {
  run.host.keyboard.discardTyped();
  // Printed as it stands, with no line end in front.
  screenOf(run).print("*Break*");
  return closeAndWait(run, RunEnd::interrupted);
}

RunEnd endRun(Run& run, RunEnd end) {
  run.step = RunStep::finish;
  if (const Failure f = closeAll(run); f != kOk) {
    if (f == kBreakPending) return breakRun(run);
    run.errorTrap = ErrorTrap::handling;
    return reportFailure(run, f);
  }
  return end;
}

}  // namespace cardtag
