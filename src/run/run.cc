#include "run/run.h"

#include "cardtable/definitions_file.h"
#include "convert/classifier.h"
#include "run/command_line.h"
#include "run/deck_reader.h"
#include "run/definitions_search.h"
#include "run/error_trap.h"

namespace cardtag {

namespace {

Failure sameFile(InputFile& input, OutputFile& output, bool& same) {
  FileId in, out;
  Failure f = input.id(in);
  if (f == kOk) f = output.id(out);
  same = in == out;
  return f;
}

// Opens the deck and the output file, and makes sure the output is not the
// deck and is this run's alone.  The output keeps its contents until the
// definitions file has been found to be another file as well (emptyOutput).
bool openFiles(Run& run, const CommandLine& command, RunEnd& end) {
  run.step = RunStep::openFiles;
  FileSystem& files = run.host.files;
  run.rememberedName = command.inputName;
  run.channel1.reset();
  if (const Failure f = files.openInput(command.inputName, run.channel1); f != kOk) {
    end = trapFailure(run, f);
    return false;
  }
  run.rememberedName = command.outputName;
  run.channel2.reset();
  Failure f = files.openOutput(command.outputName, run.channel2);
  if (f == kOk) attachOutput(run.writer, run.channel2.get());
  bool same = false;
  if (f == kOk) f = sameFile(*run.channel1, *run.channel2, same);
  if (f == kOk && same) {
    showCommandMessage(screenOf(run), CommandMessage::d, command.outputName);
    end = endRun(run, RunEnd::message);
    return false;
  }
  if (f == kOk) f = run.channel2->lock();
  if (f != kOk) {
    end = trapFailure(run, f);
    return false;
  }
  return true;
}

bool emptyOutput(Run& run, RunEnd& end) {
  if (const Failure f = run.channel2->empty(); f != kOk) {
    end = trapFailure(run, f);
    return false;
  }
  return true;
}

bool loadTable(Run& run, const std::string& found, CardTypeTable& table, RunEnd& end) {
  run.step = RunStep::load;
  run.errorTrap = ErrorTrap::armed;
  run.rememberedName = found;
  run.channel5.reset();
  Failure f = run.host.files.openRandom(found, run.channel5Raw);
  if (f == kOk) f = loadCardTypeTable(*run.channel5Raw, table);
  if (f != kOk) {
    end = trapFailure(run, f);
    return false;
  }
  return true;
}

RunEnd convertDeck(Run& run, const CardTypeTable& table) {
  run.step = RunStep::convert;
  CardClassifier classifier = prepareClassifier(table);
  DeckReader reader(*run.channel1, bytesNeededPerLine(classifier));
  reader.keyboard = &run.host.keyboard;
  // A deck that is slow to come shows how far it has got.
  reader.beforeWait = [&run] { run.host.display.flush(screenOf(run)); };
  RawLine line;
  for (;;) {
    if (run.host.keyboard.breakPending()) return breakRun(run);
    if (const Failure f = readDeckLine(reader, line); f != kOk)
      return f == kBreakPending ? breakRun(run) : trapFailure(run, f);
    ++run.lineCount;
    const CardImage image = nextCardImage(run.writer, line);
    Failure f = drawStatusLine(run.console, run.lineCount, image.view(), classifier.errorCount);
    if (f == kOk) f = classifyCard(classifier, run.console, run.writer, line, image, run.lineCount);
    if (f != kOk) return trapFailure(run, f);
    if (run.host.display.frameDue()) run.host.display.flush(screenOf(run));
    bool more = false;
    if (const Failure g = deckHasMoreData(reader, more); g != kOk)
      return g == kBreakPending ? breakRun(run) : trapFailure(run, g);
    if (!more) break;
  }
  if (run.host.keyboard.breakPending()) return breakRun(run);
  if (const Failure f = parkCursor(run.console); f != kOk) return trapFailure(run, f);
  return endRun(run, RunEnd::converted);
}

RunEnd execute(Run& run, std::string_view tail) {
  Screen& screen = screenOf(run);
  screen.clear();
  run.errorTrap = ErrorTrap::armed;
  screen.clear();

  const CommandLine command = parseCommandLine(tail);
  if (command.failure != kOk) return trapFailure(run, command.failure);
  if (command.message != CommandMessage::none) {
    showCommandMessage(screen, command.message, command.outputName);
    return endRun(run, RunEnd::message);
  }
  RunEnd end = RunEnd::converted;
  if (!openFiles(run, command, end)) return end;
  if (run.host.keyboard.breakPending()) return emptyOutput(run, end) ? breakRun(run) : end;

  run.step = RunStep::search;
  run.errorTrap = ErrorTrap::suspended;
  std::string found;
  const bool isFound =
      definitionsSearch(run.host.files, run.host.environment.get("PATH"), found, run.channel5);
  run.errorTrap = ErrorTrap::armed;
  if (!isFound) {
    if (!emptyOutput(run, end)) return end;
    showNotFoundMessage(screenOf(run));
    return endRun(run, RunEnd::notFound);
  }
  // The definitions file is an input file too: never the output.
  run.rememberedName = found;
  bool same = false;
  if (const Failure f = sameFile(*run.channel5, *run.channel2, same); f != kOk)
    return trapFailure(run, f);
  if (same) {
    showCommandMessage(screenOf(run), CommandMessage::d, command.outputName);
    return endRun(run, RunEnd::message);
  }
  if (!emptyOutput(run, end)) return end;
  if (run.host.keyboard.breakPending()) return breakRun(run);

  CardTypeTable table;
  if (!loadTable(run, found, table, end)) return end;
  return convertDeck(run, table);
}

}  // namespace

std::string commandTail(int argc, const char* const* argv) {
  std::string tail;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) tail += ' ';
    tail += argv[i];
  }
  return tail;
}

int runProgram(Host& host, std::string_view tail) {
  // The run holds the output buffer: too large for the stack of a test.
  auto run = std::make_unique<Run>(host);
  const RunEnd end = execute(*run, tail);
  host.display.finish(screenOf(*run));
  // A request to terminate tells in the status even when it came during the
  // final key wait; Ctrl-C there only ends the wait.
  Keyboard& keyboard = host.keyboard;
  const bool terminated = keyboard.breakPending() && !keyboard.breakFromKeyboard();
  return end == RunEnd::interrupted || terminated ? keyboard.breakExitStatus() : exitStatusFor(end);
}

}  // namespace cardtag
