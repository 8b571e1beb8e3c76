#include "run/run.h"

#include <new>
#include <optional>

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

// For a file that did not open: the name it has on disk, or would be
// created with; empty when the host cannot tell.
std::string failedNameOf(FileSystem& files, std::string_view name, bool toCreate) {
  return files.failedName(name, toCreate);
}

// Whether the input (the deck or the definitions file), whose identity is
// `in`, is the output.  A failure is the output's.
Failure sameFile(const FileId& in, OutputFile& output, bool& same) {
  FileId out;
  const Failure f = output.id(out);
  same = in == out;
  return f;
}

// Each step of the run answers how the run ends when it ends it, and
// nothing when the run goes on.
using StepEnd = std::optional<RunEnd>;

// The identity of an input just opened, and whether either standard stream
// is that file: then the run is refused before anything is written to the
// output or to that stream, with status 2 as for message D, its reason
// told at the end on the stream that is still safe (endAfterScreen).
StepEnd inputIdAndStreams(OpenFile& input, RunFile which, const std::string& name,
                          FileSystem& files, const StandardStreamIds& streams, ErrorTrap& trap,
                          FileId& id) {
  if (const Failure f = input.id(id); f != kOk) return trapFailure(trap, {f, which});
  const StreamsRead read = streamsReading(streams, id);
  if (!read.any()) return std::nullopt;
  trap.facts.streamsRead = read;
  trap.facts.refusal = streamsReadLine(kCardtagName, read, files.nameText(name), "the run");
  return endRun(trap, RunEnd::message);
}

// Opens the deck and the output file, and makes sure that neither standard
// stream is the deck, that the output is not the deck, and that it is this
// run's alone.  The output keeps its contents until the definitions file
// has been found to be another file as well (emptyOutput).
StepEnd openFiles(FileSystem& files, RunFiles& open, RunFacts& facts, ConsoleDisplay& console,
                  ErrorTrap& trap, const CommandLine& command) {
  trap.step = RunStep::openFiles;
  facts.deck.typed = command.typedInput;
  facts.output.typed = command.typedOutput;
  facts.rememberedName = command.inputName;
  open.deck.reset();
  if (const Failure f = files.openInput(command.inputName, open.deck); f != kOk) {
    facts.deck.host = failedNameOf(files, command.inputName, false);
    return trapFailure(trap, {f, RunFile::deck});
  }
  facts.deck.host = open.deck->hostName();
  facts.deckAt = PaddedText(warningPrefix(files.nameText(facts.deck.name())));
  open.streams = standardStreamIds(files);
  FileId deck;
  if (const StepEnd end = inputIdAndStreams(*open.deck, RunFile::deck, facts.deck.name(), files,
                                            open.streams, trap, deck))
    return end;
  facts.rememberedName = command.outputName;
  open.output.reset();
  if (const Failure f = files.openOutput(command.outputName, open.output); f != kOk) {
    facts.output.host = failedNameOf(files, command.outputName, true);
    return trapFailure(trap, {f, RunFile::output});
  }
  attachOutput(open.writer, open.output.get());
  facts.output.host = open.output->hostName();
  bool same = false;
  if (const Failure f = sameFile(deck, *open.output, same); f != kOk)
    return trapFailure(trap, {f, RunFile::output});
  if (same)
    return refuse(console, facts, files, trap, CommandMessage::outputIsDeck, command.outputName,
                  facts.output.name());
  HostNote note = HostNote::none;
  if (const Failure f = open.output->lock(note); f != kOk)
    return trapFailure(trap, {f, RunFile::output});
  facts.lockNote = note;
  return std::nullopt;
}

StepEnd emptyOutput(OutputFile& output, ErrorTrap& trap) {
  if (const Failure f = output.empty(trap.facts.emptiedBytes); f != kOk)
    return trapFailure(trap, {f, RunFile::output});
  return std::nullopt;
}

StepEnd loadTable(RandomFile& definitions, FileSystem& files, RunFacts& facts, ErrorTrap& trap,
                  CardTypeTable& table) {
  trap.step = RunStep::load;
  trap.state = TrapState::armed;
  DefinitionsHeader header;
  if (const Failure f = loadCardTypeTable(definitions, table, &header); f != kOk) {
    facts.notDefinitions = notDefinitionsRemark(f, header, kDefinitionsFileName);
    return trapFailure(trap, f);
  }
  facts.definitionsNote = definitionsNote(files.nameText(facts.definitions.name()),
                                          header.bytesPresent, header.nameBlockSize);
  return std::nullopt;
}

// `run` is the screen the deck's progress is shown on, the deck and the
// output, and the counts; of the host, the keyboard is asked for a break,
// the display for a frame, and each warning goes to the diagnostic sink as
// it comes.
RunEnd convertDeck(Run& run, RunFacts& facts, Host& host, ErrorTrap& trap,
                   const CardTypeTable& table) {
  trap.step = RunStep::convert;
  Keyboard& keyboard = host.keyboard;
  DeckReader reader(*run.files.deck, bytesNeededPerLine(table));
  reader.keyboard = &keyboard;
  reader.linesTaken = &run.counts.lines;
  // A deck that is slow to come shows how far it has got.
  reader.beforeWait = [&host, &run] { host.display.flush(settledScreen(run.console)); };
  // What the reader saw goes to the facts at every end, one by a refused
  // allocation included.
  struct KeepObserved {
    DeckObserved& facts;
    const DeckReader& reader;
    ~KeepObserved() { facts = reader.observed; }
  } keepObserved{facts.deckObserved, reader};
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
                                            : trapFailure(trap, {read.failure, RunFile::deck});
    }
    ++run.counts.lines;
    const CardImage image = nextCardImage(run.files.writer, line);
    drawStatusLine(run.console, image.text);
    const Decision decision = decideCard(classifier, line, image);
    if (const Failure f = carryOutCard(run.console, run.files.writer, host.diagnostics, facts,
                                       run.counts, classifier, decision, line, image);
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
  CommandLine command;
  if (const Failure f = parseCommandLine(arguments, command); f != kOk)
    return trapFailure(trap, f);
  if (command.message != CommandMessage::none)
    return refuse(run.console, facts, files, trap, command.message, command.outputName,
                  command.typedOutput);
  if (const StepEnd end = openFiles(files, open, facts, run.console, trap, command)) return *end;
  if (host.keyboard.breakPending()) {
    const StepEnd end = emptyOutput(*open.output, trap);
    return end ? *end : breakRun(trap);
  }

  trap.step = RunStep::search;
  trap.state = TrapState::suspended;
  std::string found;
  Environment& environment = host.environment;
  const bool isFound = definitionsSearch(files, environment.get("PATH"),
                                         environment.hostListSeparator(), found, open.table,
                                         facts.passedOver);
  trap.state = TrapState::armed;
  if (!isFound) {
    if (const StepEnd end = emptyOutput(*open.output, trap)) return *end;
    showNotFoundMessage(settledScreen(run.console));
    return endRun(trap, RunEnd::notFound);
  }
  // The definitions file is an input file too: never a standard stream,
  // never the output.
  facts.rememberedName = found;
  facts.definitions.typed = found;
  facts.definitions.host = open.table->hostName();
  facts.definitions.shown = shownName(files.nameText(facts.definitions.name()));
  FileId definitions;
  if (const StepEnd end = inputIdAndStreams(*open.table, RunFile::definitions,
                                            facts.definitions.name(), files, open.streams, trap,
                                            definitions))
    return *end;
  bool same = false;
  if (const Failure f = sameFile(definitions, *open.output, same); f != kOk)
    return trapFailure(trap, {f, RunFile::output});
  if (same) {
    showCommandMessage(settledScreen(run.console), CommandMessage::outputIsDeck,
                       command.outputName);
    facts.refusal = outputIsDefinitionsDiagnostic(files.nameText(facts.output.name()),
                                                  files.nameText(facts.definitions.name()));
    return endRun(trap, RunEnd::message);
  }
  if (const StepEnd end = emptyOutput(*open.output, trap)) return *end;
  if (host.keyboard.breakPending()) return breakRun(trap);

  CardTypeTable table;
  if (const StepEnd end = loadTable(*open.table, files, facts, trap, table)) return *end;
  return convertDeck(run, facts, host, trap, table);
}

// A storage allocation refused anywhere in the run: code 14 through the
// trap, naming no file.  The trap is armed even where the search holds it,
// as the search only answers for its own opens.
RunEnd outOfMemory(ErrorTrap& trap) {
  if (trap.state == TrapState::suspended) trap.state = TrapState::armed;
  return trapFailure(trap, {kOutOfStringSpace, RunFile::none});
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
void endAfterScreen(ConsoleDisplay& console, const RunFacts& facts, const RunCounts& counts,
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
  reportEnd(host, facts, counts, end);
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
    endAfterScreen(run->console, facts, run->counts, trap.keyWait, host, end);
    return statusOf(host.keyboard, end);
  } catch (const std::bad_alloc&) {
    // Reported below, in the room the reserve left.
  }
  try {
    end = outOfMemory(trap);
    endAfterScreen(run->console, facts, run->counts, trap.keyWait, host, end);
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
