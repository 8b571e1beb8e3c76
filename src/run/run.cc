#include "run/run.h"

#include <new>

#include "cardtable/definitions_file.h"
#include "convert/classifier.h"
#include "platform/shown_name.h"
#include "run/carry_out.h"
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

// Row 10 shows the output name raised to upper case; standard error names
// it as `shownOutput` (as typed, or as the host opened it).
RunEnd refuse(Run& run, CommandMessage message, const std::string& outputName,
              const std::string& shownOutput) {
  showCommandMessage(screenOf(run), message, outputName);
  run.facts.refusal = commandLineDiagnostic(message, nameText(run, shownOutput));
  return endRun(run, RunEnd::message);
}

RunEnd fileFailure(Run& run, RunFile file, Failure f) {
  run.facts.failedFile = file;
  return trapFailure(run, f);
}

// For a file that did not open: the name it has on disk, or would be
// created with, else the name as typed.
std::string failedNameOf(FileSystem& files, std::string_view name, bool toCreate,
                         const std::string& typed) {
  std::string host = files.failedName(name, toCreate);
  return host.empty() ? typed : host;
}

// Whether the input (the deck or the definitions file) is the output; on a
// failure `failed` says which of the two refused.
Failure sameFile(OpenFile& input, RunFile inputFile, OutputFile& output, bool& same,
                 RunFile& failed) {
  FileId in, out;
  failed = inputFile;
  Failure f = input.id(in);
  if (f != kOk) return f;
  failed = RunFile::output;
  f = output.id(out);
  same = in == out;
  return f;
}

// Opens the deck and the output file, and makes sure the output is not the
// deck and is this run's alone.  The output keeps its contents until the
// definitions file has been found to be another file as well (emptyOutput).
bool openFiles(Run& run, const CommandLine& command, RunEnd& end) {
  run.step = RunStep::openFiles;
  FileSystem& files = run.host.files;
  run.facts.deckName = command.typedInput;
  run.facts.outputName = command.typedOutput;
  run.facts.rememberedName = command.inputName;
  run.channel1.reset();
  if (const Failure f = files.openInput(command.inputName, run.channel1); f != kOk) {
    run.facts.deckName = failedNameOf(files, command.inputName, false, command.typedInput);
    end = fileFailure(run, RunFile::deck, f);
    return false;
  }
  run.facts.deckName = nameOf(*run.channel1, command.typedInput);
  run.facts.deckAt = warningPrefix(nameText(run, run.facts.deckName));
  run.facts.rememberedName = command.outputName;
  run.channel2.reset();
  Failure f = files.openOutput(command.outputName, run.channel2);
  if (f != kOk) {
    run.facts.outputName = failedNameOf(files, command.outputName, true, command.typedOutput);
    end = fileFailure(run, RunFile::output, f);
    return false;
  }
  attachOutput(run.writer, run.channel2.get());
  run.facts.outputName = nameOf(*run.channel2, command.typedOutput);
  bool same = false;
  RunFile failed = RunFile::byStep;
  f = sameFile(*run.channel1, RunFile::deck, *run.channel2, same, failed);
  if (f != kOk) {
    end = fileFailure(run, failed, f);
    return false;
  }
  if (same) {
    end = refuse(run, CommandMessage::d, command.outputName, run.facts.outputName);
    return false;
  }
  HostNote note = HostNote::none;
  f = run.channel2->lock(note);
  if (f != kOk) {
    end = fileFailure(run, RunFile::output, f);
    return false;
  }
  run.facts.lockNote = note;
  return true;
}

bool emptyOutput(Run& run, RunEnd& end) {
  if (const Failure f = run.channel2->empty(); f != kOk) {
    end = fileFailure(run, RunFile::output, f);
    return false;
  }
  return true;
}

bool loadTable(Run& run, CardTypeTable& table, RunEnd& end) {
  run.step = RunStep::load;
  run.errorTrap = ErrorTrap::armed;
  DefinitionsHeader header;
  if (const Failure f = loadCardTypeTable(*run.channel5, table, &header); f != kOk) {
    end = trapFailure(run, f);
    return false;
  }
  run.facts.definitionsNote =
      definitionsNote(nameText(run, run.facts.definitionsName), header.bytesPresent,
                      header.nameBlockSize);
  return true;
}

RunEnd convertDeck(Run& run, const CardTypeTable& table) {
  run.step = RunStep::convert;
  DeckReader reader(*run.channel1, bytesNeededPerLine(table));
  reader.keyboard = &run.host.keyboard;
  reader.linesTaken = &run.lineCount;
  reader.lineFeedLines = &run.facts.lineFeedLines;
  reader.saved = &run.facts.deckSaved;
  // A deck that is slow to come shows how far it has got.
  reader.beforeWait = [&run] { run.host.display.flush(screenOf(run)); };
  RawLine line;
  Keyboard& keyboard = run.host.keyboard;
  // The first line is read by the reader's copy that tells an empty deck.
  DeckRead read =
      keyboard.breakPending() ? DeckRead::breakPending : readFirstDeckLine(reader, line);
  // Prepared once there is a line to classify: an empty deck, a break or a
  // failed first read pays nothing for it.
  CardClassifier classifier;
  if (read == DeckRead::line) classifier = prepareClassifier(table);
  std::uint64_t linesToFrameQuestion = 1;
  for (;;) {
    if (read != DeckRead::line) {
      return read == DeckRead::breakPending ? breakRun(run)
                                            : fileFailure(run, RunFile::deck, reader.failure);
    }
    ++run.lineCount;
    const CardImage image = nextCardImage(run.writer, line);
    Failure f = drawStatusLine(run.console, run.lineCount, image.view(), run.facts.warnings);
    if (f == kOk) {
      const Decision decision = decideCard(classifier, line, image);
      f = carryOutCard(run, classifier, decision, line, image);
    }
    if (f != kOk) return trapFailure(run, f);
    if (--linesToFrameQuestion == 0) {
      linesToFrameQuestion = kLinesPerFrameQuestion;
      if (run.host.display.frameDue()) run.host.display.flush(screenOf(run));
    }
    read = keyboard.breakPending() ? DeckRead::breakPending : readDeckLine(reader, line);
    if (read == DeckRead::ended) break;
  }
  if (run.host.keyboard.breakPending()) return breakRun(run);
  if (const Failure f = parkCursor(run.console); f != kOk) return trapFailure(run, f);
  return endRun(run, RunEnd::converted);
}

RunEnd execute(Run& run, const std::vector<std::string>& arguments) {
  Screen& screen = screenOf(run);
  screen.clear();
  run.errorTrap = ErrorTrap::armed;
  screen.clear();

  const CommandLine command = parseCommandLine(arguments);
  if (command.failure != kOk) return trapFailure(run, command.failure);
  if (command.message != CommandMessage::none)
    return refuse(run, command.message, command.outputName, command.typedOutput);
  RunEnd end = RunEnd::converted;
  if (!openFiles(run, command, end)) return end;
  if (run.host.keyboard.breakPending()) return emptyOutput(run, end) ? breakRun(run) : end;

  run.step = RunStep::search;
  run.errorTrap = ErrorTrap::suspended;
  std::string found;
  Environment& environment = run.host.environment;
  const bool isFound = definitionsSearch(run.host.files, environment.get("PATH"),
                                         environment.hostListSeparator(), found, run.channel5,
                                         run.facts.passedOver);
  run.errorTrap = ErrorTrap::armed;
  if (!isFound) {
    if (!emptyOutput(run, end)) return end;
    showNotFoundMessage(screenOf(run));
    return endRun(run, RunEnd::notFound);
  }
  // The definitions file is an input file too: never the output.
  run.facts.rememberedName = found;
  run.facts.definitionsName = nameOf(*run.channel5, found);
  run.facts.definitionsShown = shownName(nameText(run, run.facts.definitionsName));
  bool same = false;
  RunFile failed = RunFile::byStep;
  if (const Failure f = sameFile(*run.channel5, RunFile::definitions, *run.channel2, same, failed);
      f != kOk)
    return fileFailure(run, failed, f);
  if (same) {
    showCommandMessage(screenOf(run), CommandMessage::d, command.outputName);
    run.facts.refusal = outputIsDefinitionsDiagnostic(nameText(run, run.facts.outputName),
                                                nameText(run, run.facts.definitionsName));
    return endRun(run, RunEnd::message);
  }
  if (!emptyOutput(run, end)) return end;
  if (run.host.keyboard.breakPending()) return breakRun(run);

  CardTypeTable table;
  if (!loadTable(run, table, end)) return end;
  return convertDeck(run, table);
}

// A storage allocation refused anywhere in the run: code 14 through the
// trap, naming no file.  The trap is armed even where the search holds it,
// as the search only answers for its own opens.
RunEnd outOfMemory(Run& run) {
  run.facts.failedFile = RunFile::none;
  if (run.errorTrap == ErrorTrap::suspended) run.errorTrap = ErrorTrap::armed;
  return trapFailure(run, kOutOfStringSpace);
}

// The status of a run that reached its end.  A converted run has closed
// its output complete: a stop that came during that close, or after it,
// changes nothing.  A stop to any other end tells in the status, which has
// its line on standard error already.
int statusOf(Keyboard& keyboard, RunEnd end) {
  if (end == RunEnd::converted) return exitStatusFor(end);
  const bool terminated = keyboard.breakPending() && !keyboard.breakFromKeyboard();
  return end == RunEnd::interrupted || terminated ? keyboard.breakExitStatus() : exitStatusFor(end);
}

// The failure line alone, for storage refused where the screen cannot be
// reached any more.
int outOfMemoryLine(Host& host) {
  host.diagnostics.writeLine(failureDiagnostic(kOutOfStringSpace, RunStep::startUp, {}));
  return exitStatusFor(RunEnd::failureReport);
}

// The end, in this order: the screen up to the key wait's prompt, the
// wait, the prompt's line end and the rest of the screen (finishScreen);
// then what standard error still holds, below it.
void endAfterScreen(Run& run, RunEnd end) {
  finishScreen(run);
  run.host.diagnostics.placeBelowScreen(lineEndsBelowText(screenOf(run)));
  reportEnd(run.host, run.facts, run.lineCount, end);
}

// The storage the report takes after a refusal is the process's reserve,
// given back as the refusal is thrown (platform/storage_reserve.h).
int convertProgram(Host& host, const std::vector<std::string>& arguments) {
  std::unique_ptr<Run> run;
  try {
    // The run holds the output buffer: too large for the stack of a test.
    run = std::make_unique<Run>(host);
  } catch (const std::bad_alloc&) {
    return outOfMemoryLine(host);
  }
  RunEnd end = RunEnd::converted;
  try {
    end = execute(*run, arguments);
    endAfterScreen(*run, end);
    return statusOf(host.keyboard, end);
  } catch (const std::bad_alloc&) {
    // Reported below, in the room the reserve left.
  }
  try {
    end = outOfMemory(*run);
    endAfterScreen(*run, end);
  } catch (const std::bad_alloc&) {
    return outOfMemoryLine(host);
  }
  return statusOf(host.keyboard, end);
}

}  // namespace

int runProgram(Host& host, const std::vector<std::string>& arguments) {
  int status = 0;
  if (const std::string_view text = standaloneText(commandWordsOf(arguments)); !text.empty()) {
    host.display.showText(text);
  } else {
    status = convertProgram(host, arguments);
  }
  const StreamEnd screen = host.display.closeOutput();
  if (!screen.refusal.empty()) {
    host.diagnostics.writeLine(writeErrorDiagnostic(screen.refusal));
    if (status == 0) status = 1;
  }
  host.diagnostics.flush();
  // A closed pipe ends no run: the output is complete by now, and only a
  // status that would say all went well tells of it.
  if (status == 0 && (screen.closedPipe || host.diagnostics.closedPipe()))
    status = host.keyboard.closedPipeStatus();
  return status;
}

}  // namespace cardtag
