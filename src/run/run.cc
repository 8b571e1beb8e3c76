#include "run/run.h"

#include "cardtable/definitions_file.h"
#include "convert/classifier.h"
#include "run/command_line.h"
#include "run/deck_reader.h"
#include "run/definitions_search.h"
#include "run/diagnostics.h"
#include "run/error_trap.h"
#include "run/run_report.h"
#include "run/usage.h"

namespace cardtag {

namespace {

// The display is asked whether a frame is due only on every so many lines
// (the first included): asking costs a call through the interface, and a
// frame is due at most some 30 times a second.
constexpr std::uint64_t kLinesPerFrameQuestion = 64;

RunEnd refuse(Run& run, CommandMessage message, const std::string& outputName) {
  showCommandMessage(screenOf(run), message, outputName);
  run.refusal = commandLineDiagnostic(message, outputName);
  return endRun(run, RunEnd::message);
}

RunEnd deckFailure(Run& run, Failure f) {
  run.deckFailed = true;
  return trapFailure(run, f);
}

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
  run.deckName = command.inputName;
  run.deckAt = run.deckName + ':';
  run.outputName = command.outputName;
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
    end = refuse(run, CommandMessage::d, command.outputName);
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
    run.outputFailed = true;
    end = trapFailure(run, f);
    return false;
  }
  return true;
}

bool loadTable(Run& run, const std::string& found, CardTypeTable& table, RunEnd& end) {
  run.step = RunStep::load;
  run.errorTrap = ErrorTrap::armed;
  run.rememberedName = found;
  run.definitionsName = found;
  run.channel5.reset();
  DefinitionsHeader header;
  Failure f = run.host.files.openRandom(found, run.channel5Raw);
  if (f == kOk) f = loadCardTypeTable(*run.channel5Raw, table, &header);
  if (f != kOk) {
    end = trapFailure(run, f);
    return false;
  }
  run.definitionsNote = definitionsNote(found, header.bytesPresent, header.nameBlockSize);
  return true;
}

RunEnd convertDeck(Run& run, const CardTypeTable& table) {
  run.step = RunStep::convert;
  CardClassifier classifier = prepareClassifier(table);
  classifier.onWarning = reportWarning;
  classifier.warningContext = &run;
  DeckReader reader(*run.channel1, bytesNeededPerLine(classifier));
  reader.keyboard = &run.host.keyboard;
  reader.linesTaken = &run.lineCount;
  reader.lineFeedLines = &run.lineFeedLines;
  // A deck that is slow to come shows how far it has got.
  reader.beforeWait = [&run] { run.host.display.flush(screenOf(run)); };
  RawLine line;
  Keyboard& keyboard = run.host.keyboard;
  // The first line is read by the reader's copy that tells an empty deck.
  Failure read = keyboard.breakPending() ? kBreakPending : readFirstDeckLine(reader, line);
  std::uint64_t linesToFrameQuestion = 1;
  for (;;) {
    if (read != kOk) return read == kBreakPending ? breakRun(run) : deckFailure(run, read);
    ++run.lineCount;
    const CardImage image = nextCardImage(run.writer, line);
    Failure f = drawStatusLine(run.console, run.lineCount, image.view(), classifier.errorCount);
    if (f == kOk) f = classifyCard(classifier, run.console, run.writer, line, image, run.lineCount);
    if (f != kOk) return trapFailure(run, f);
    if (--linesToFrameQuestion == 0) {
      linesToFrameQuestion = kLinesPerFrameQuestion;
      if (run.host.display.frameDue()) run.host.display.flush(screenOf(run));
    }
    read = keyboard.breakPending() ? kBreakPending : readDeckLine(reader, line);
    if (read == kDeckEnded) break;
  }
  if (run.host.keyboard.breakPending()) return breakRun(run);
  if (const Failure f = parkCursor(run.console); f != kOk) return trapFailure(run, f);
  run.warnings = classifier.errorCount;
  return endRun(run, RunEnd::converted);
}

RunEnd execute(Run& run, std::string_view tail) {
  Screen& screen = screenOf(run);
  screen.clear();
  run.errorTrap = ErrorTrap::armed;
  screen.clear();

  const CommandLine command = parseCommandLine(tail);
  if (command.failure != kOk) return trapFailure(run, command.failure);
  if (command.message != CommandMessage::none)
    return refuse(run, command.message, command.outputName);
  RunEnd end = RunEnd::converted;
  if (!openFiles(run, command, end)) return end;
  if (run.host.keyboard.breakPending()) return emptyOutput(run, end) ? breakRun(run) : end;

  run.step = RunStep::search;
  run.errorTrap = ErrorTrap::suspended;
  std::string found;
  Environment& environment = run.host.environment;
  const bool isFound = definitionsSearch(run.host.files, environment.get("PATH"),
                                         environment.hostListSeparator(), found, run.channel5);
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
    run.refusal = outputIsDefinitionsDiagnostic(command.outputName, found);
    return endRun(run, RunEnd::message);
  }
  if (!emptyOutput(run, end)) return end;
  if (run.host.keyboard.breakPending()) return breakRun(run);

  CardTypeTable table;
  if (!loadTable(run, found, table, end)) return end;
  return convertDeck(run, table);
}

}  // namespace

std::string commandTail(const std::vector<std::string>& words) {
  std::string tail;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (i > 0) tail += ' ';
    tail += words[i];
  }
  return tail;
}

int runProgram(Host& host, std::string_view tail) {
  int status = 0;
  if (const std::string_view text = standaloneText(tail); !text.empty()) {
    host.display.showText(text);
  } else {
    // The run holds the output buffer: too large for the stack of a test.
    auto run = std::make_unique<Run>(host);
    const RunEnd end = execute(*run, tail);
    host.display.finish(screenOf(*run));
    reportEnd(*run, end);
    // A request to terminate tells in the status even when it came during
    // the final key wait; Ctrl-C there only ends the wait.
    Keyboard& keyboard = host.keyboard;
    const bool terminated = keyboard.breakPending() && !keyboard.breakFromKeyboard();
    status =
        end == RunEnd::interrupted || terminated ? keyboard.breakExitStatus() : exitStatusFor(end);
  }
  if (const std::string refused = host.display.closeOutput(); !refused.empty()) {
    host.diagnostics.note(writeErrorDiagnostic(refused));
    if (status == 0) status = 1;
  }
  host.diagnostics.flush();
  return status;
}

}  // namespace cardtag
