#include "run/run.h"

#include <new>

#include "base/shown_name.h"
#include "cardtable/definitions_file.h"
#include "cardtable/load_failure.h"
#include "convert/classifier.h"
#include "convert/deck_reader.h"
#include "messages/standard_streams.h"
#include "run/carry_out.h"
#include "run/command_line.h"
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
RunEnd refuse(ConsoleDisplay& console, RunFacts& facts, FileSystem& files, ErrorTrap& trap,
              CommandMessage message, const std::string& outputName,
              const std::string& shownOutput) {
  showCommandMessage(settledScreen(console), message, outputName);
  facts.refusal = commandLineDiagnostic(message, files.nameText(shownOutput));
  return endRun(trap, RunEnd::message);
}

RunEnd fileFailure(ErrorTrap& trap, RunFile file, Failure f) {
  trap.facts.failedFile = file;
  return trapFailure(trap, f);
}

// For a file that did not open: the name it has on disk, or would be
// created with, else the name as typed.
std::string failedNameOf(FileSystem& files, std::string_view name, bool toCreate,
                         const std::string& typed) {
  std::string host = files.failedName(name, toCreate);
  return host.empty() ? typed : host;
}

// Whether the input (the deck or the definitions file), whose identity is
// `in`, is the output.  A failure is the output's.
Failure sameFile(const FileId& in, OutputFile& output, bool& same) {
  FileId out;
  const Failure f = output.id(out);
  same = in == out;
  return f;
}

// The identity of an input just opened, and whether either standard stream
// is that file: then the run is refused before anything is written to the
// output or to that stream, with status 2 as for message D, its reason
// told at the end on the stream that is still safe (endAfterScreen).
bool inputIdAndStreams(OpenFile& input, RunFile which, const std::string& name,
                       FileSystem& files, const StandardStreamIds& streams, ErrorTrap& trap,
                       FileId& id, RunEnd& end) {
  if (const Failure f = input.id(id); f != kOk) {
    end = fileFailure(trap, which, f);
    return false;
  }
  const StreamsRead read = streamsReading(streams, id);
  if (!read.any()) return true;
  trap.facts.streamsRead = read;
  trap.facts.refusal = streamsReadLine(kCardtagName, read, files.nameText(name), "the run");
  end = endRun(trap, RunEnd::message);
  return false;
}

// Opens the deck and the output file, and makes sure that neither standard
// stream is the deck, that the output is not the deck, and that it is this
// run's alone.  The output keeps its contents until the definitions file
// has been found to be another file as well (emptyOutput).
bool openFiles(FileSystem& files, RunFiles& open, RunFacts& facts, ConsoleDisplay& console,
               ErrorTrap& trap, const CommandLine& command, RunEnd& end) {
  trap.step = RunStep::openFiles;
  facts.deckName = command.typedInput;
  facts.outputName = command.typedOutput;
  facts.rememberedName = command.inputName;
  open.deck.reset();
  if (const Failure f = files.openInput(command.inputName, open.deck); f != kOk) {
    facts.deckName = failedNameOf(files, command.inputName, false, command.typedInput);
    end = fileFailure(trap, RunFile::deck, f);
    return false;
  }
  facts.deckName = nameOf(*open.deck, command.typedInput);
  facts.deckAt = PaddedText(warningPrefix(files.nameText(facts.deckName)));
  open.streams = standardStreamIds(files);
  FileId deck;
  if (!inputIdAndStreams(*open.deck, RunFile::deck, facts.deckName, files, open.streams,
                         trap, deck, end))
    return false;
  facts.rememberedName = command.outputName;
  open.output.reset();
  Failure f = files.openOutput(command.outputName, open.output);
  if (f != kOk) {
    facts.outputName = failedNameOf(files, command.outputName, true, command.typedOutput);
    end = fileFailure(trap, RunFile::output, f);
    return false;
  }
  attachOutput(open.writer, open.output.get());
  facts.outputName = nameOf(*open.output, command.typedOutput);
  bool same = false;
  f = sameFile(deck, *open.output, same);
  if (f != kOk) {
    end = fileFailure(trap, RunFile::output, f);
    return false;
  }
  if (same) {
    end = refuse(console, facts, files, trap, CommandMessage::outputIsDeck, command.outputName,
                 facts.outputName);
    return false;
  }
  HostNote note = HostNote::none;
  f = open.output->lock(note);
  if (f != kOk) {
    end = fileFailure(trap, RunFile::output, f);
    return false;
  }
  facts.lockNote = note;
  return true;
}

bool emptyOutput(OutputFile& output, ErrorTrap& trap, RunEnd& end) {
  if (const Failure f = output.empty(trap.facts.emptiedBytes); f != kOk) {
    end = fileFailure(trap, RunFile::output, f);
    return false;
  }
  return true;
}

bool loadTable(RandomFile& definitions, FileSystem& files, RunFacts& facts, ErrorTrap& trap,
               CardTypeTable& table, RunEnd& end) {
  trap.step = RunStep::load;
  trap.state = TrapState::armed;
  DefinitionsHeader header;
  if (const Failure f = loadCardTypeTable(definitions, table, &header); f != kOk) {
    facts.notDefinitions = notDefinitionsRemark(f, header, kDefinitionsFileName);
    end = trapFailure(trap, f);
    return false;
  }
  facts.definitionsNote = definitionsNote(files.nameText(facts.definitionsName),
                                          header.bytesPresent, header.nameBlockSize);
  return true;
}

// `run` is the screen the deck's progress is shown on, the deck and the
// output, and the count of lines; of the host, the keyboard is asked for a
// break, the display for a frame, and each warning goes to the diagnostic
// sink as it comes.
RunEnd convertDeck(Run& run, RunFacts& facts, Host& host, ErrorTrap& trap, const CardTypeTable& table) {
  trap.step = RunStep::convert;
  Keyboard& keyboard = host.keyboard;
  DeckReader reader(*run.files.deck, bytesNeededPerLine(table));
  reader.keyboard = &keyboard;
  reader.linesTaken = &run.lineCount;
  reader.lineFeedLines = &facts.lineFeedLines;
  reader.saved = &facts.deckSaved;
  // A deck that is slow to come shows how far it has got.
  reader.beforeWait = [&host, &run] { host.display.flush(settledScreen(run.console)); };
  RawLine line;
  // The first line is read by the reader's copy that tells an empty deck.
  DeckRead read =
      keyboard.breakPending() ? DeckRead::breakPending : readFirstDeckLine(reader, line);
  // Prepared once there is a line to classify: an empty deck, a break or a
  // failed first read pays nothing for it.
  CardClassifier classifier;
  if (read == DeckRead::line) classifier = prepareClassifier(table);
  std::uint64_t linesToFrameQuestion = 1;
  const Keyboard::BreakCheck breakCheck = keyboard.breakCheck();
  for (;;) {
    if (read != DeckRead::line) {
      return read == DeckRead::breakPending ? breakRun(trap)
                                            : fileFailure(trap, RunFile::deck, reader.failure);
    }
    ++run.lineCount;
    const CardImage image = nextCardImage(run.files.writer, line);
    drawStatusLine(run.console, image.text);
    const Decision decision = decideCard(classifier, line, image);
    if (const Failure f = carryOutCard(run.console, run.files.writer, host.diagnostics, facts,
                                       run.lineCount, classifier, decision, line, image);
        f != kOk)
      return trapFailure(trap, f);
    if (--linesToFrameQuestion == 0) {
      linesToFrameQuestion = kLinesPerFrameQuestion;
      if (host.display.frameDue()) host.display.flush(settledScreen(run.console));
    }
    read = breakCheck.pending() ? DeckRead::breakPending : readDeckLine(reader, line);
    if (read == DeckRead::ended) break;
  }
  if (keyboard.breakPending()) return breakRun(trap);
  if (const Failure f = parkCursor(run.console); f != kOk) return trapFailure(trap, f);
  return endRun(trap, RunEnd::converted);
}

// The whole run, up to its end: every step, with the parts of the host
// each one uses.
RunEnd execute(Run& run, RunFacts& facts, Host& host, ErrorTrap& trap,
               const std::vector<std::string>& arguments) {
  Screen& screen = settledScreen(run.console);
  screen.clear();
  trap.state = TrapState::armed;
  screen.clear();

  FileSystem& files = host.files;
  RunFiles& open = run.files;
  const CommandLine command = parseCommandLine(arguments);
  if (command.failure != kOk) return trapFailure(trap, command.failure);
  if (command.message != CommandMessage::none)
    return refuse(run.console, facts, files, trap, command.message, command.outputName,
                  command.typedOutput);
  RunEnd end = RunEnd::converted;
  if (!openFiles(files, open, facts, run.console, trap, command, end)) return end;
  if (host.keyboard.breakPending())
    return emptyOutput(*open.output, trap, end) ? breakRun(trap) : end;

  trap.step = RunStep::search;
  trap.state = TrapState::suspended;
  std::string found;
  Environment& environment = host.environment;
  const bool isFound = definitionsSearch(files, environment.get("PATH"),
                                         environment.hostListSeparator(), found, open.table,
                                         facts.passedOver);
  trap.state = TrapState::armed;
  if (!isFound) {
    if (!emptyOutput(*open.output, trap, end)) return end;
    showNotFoundMessage(settledScreen(run.console));
    return endRun(trap, RunEnd::notFound);
  }
  // The definitions file is an input file too: never a standard stream,
  // never the output.
  facts.rememberedName = found;
  facts.definitionsName = nameOf(*open.table, found);
  facts.definitionsShown = shownName(files.nameText(facts.definitionsName));
  FileId definitions;
  if (!inputIdAndStreams(*open.table, RunFile::definitions, facts.definitionsName, files,
                         open.streams, trap, definitions, end))
    return end;
  bool same = false;
  if (const Failure f = sameFile(definitions, *open.output, same); f != kOk)
    return fileFailure(trap, RunFile::output, f);
  if (same) {
    showCommandMessage(settledScreen(run.console), CommandMessage::outputIsDeck, command.outputName);
    facts.refusal = outputIsDefinitionsDiagnostic(files.nameText(facts.outputName),
                                                  files.nameText(facts.definitionsName));
    return endRun(trap, RunEnd::message);
  }
  if (!emptyOutput(*open.output, trap, end)) return end;
  if (host.keyboard.breakPending()) return breakRun(trap);

  CardTypeTable table;
  if (!loadTable(*open.table, files, facts, trap, table, end)) return end;
  return convertDeck(run, facts, host, trap, table);
}

// A storage allocation refused anywhere in the run: code 14 through the
// trap, naming no file.  The trap is armed even where the search holds it,
// as the search only answers for its own opens.
RunEnd outOfMemory(ErrorTrap& trap) {
  trap.facts.failedFile = RunFile::none;
  if (trap.state == TrapState::suspended) trap.state = TrapState::armed;
  return trapFailure(trap, kOutOfStringSpace);
}

// The status of a run that reached its end, decided by what ended it
// first.  Only a run that a stop ended takes the stop's status, and the
// report gives it its `stopped by` line.  A stop that comes once the run
// has ended another way (a converted run closing its output, a failure
// report writing its screen or waiting for a key, a refusal) changes
// neither that end's status nor its line.
int statusOf(Keyboard& keyboard, RunEnd end) {
  return end == RunEnd::interrupted ? keyboard.breakExitStatus() : exitStatusFor(end);
}

// The failure line alone, for storage refused where the screen cannot be
// reached any more.
int outOfMemoryLine(Host& host) {
  host.diagnostics.writeLine(failureDiagnostic(kOutOfStringSpace, RunStep::startUp, {}));
  return exitStatusFor(RunEnd::failureReport);
}

// The end, in this order: the warnings standard error still holds, so
// that a standard error that is standard output's file or pipe has them
// all before the screen; the screen up to the key wait's prompt, the wait,
// the prompt's line end and the rest of the screen (finishScreen); then
// the end's own lines, below it.  On the live screen's terminal no warning
// is held, and the sink keeps what it holds for below the screen.
void endAfterScreen(ConsoleDisplay& console, const RunFacts& facts, std::uint64_t lines,
                    bool keyWait, Host& host, RunEnd end) {
  // A standard stream that is an input gets nothing, neither the screen nor
  // the lines: the reason alone, on the other stream.
  if (facts.streamsRead.any()) {
    tellStreamsRead(host, facts.streamsRead, facts.refusal);
    return;
  }
  if (host.diagnostics.warnings()) host.diagnostics.flush();
  finishScreen(console, host.display, host.keyboard, keyWait);
  host.diagnostics.placeBelowScreen(lineEndsBelowText(settledScreen(console)));
  reportEnd(host, facts, lines, end);
}

// The storage the report takes after a refusal is the process's reserve,
// given back as the refusal is thrown (hostparts/storage_reserve.h).
int convertProgram(Host& host, const std::vector<std::string>& arguments) {
  std::unique_ptr<Run> run;
  try {
    // The run holds the output buffer: too large for the stack of a test.
    run = std::make_unique<Run>();
  } catch (const std::bad_alloc&) {
    return outOfMemoryLine(host);
  }
  RunFacts facts;
  ErrorTrap trap{.console = run->console, .keyboard = host.keyboard, .files = run->files,
            .facts = facts};
  RunEnd end = RunEnd::converted;
  try {
    end = execute(*run, facts, host, trap, arguments);
    endAfterScreen(run->console, facts, run->lineCount, trap.keyWait, host, end);
    return statusOf(host.keyboard, end);
  } catch (const std::bad_alloc&) {
    // Reported below, in the room the reserve left.
  }
  try {
    end = outOfMemory(trap);
    endAfterScreen(run->console, facts, run->lineCount, trap.keyWait, host, end);
  } catch (const std::bad_alloc&) {
    return outOfMemoryLine(host);
  }
  return statusOf(host.keyboard, end);
}

}  // namespace

int runProgram(Host& host, const std::vector<std::string>& arguments) {
  int status = 0;
  if (const std::string text = standaloneText(commandWordsOf(arguments), host.environment);
      !text.empty()) {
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
