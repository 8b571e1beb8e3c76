#include "run/run_report.h"

#include "messages/installed_files.h"
#include "run/diagnostics.h"

namespace cardtag {

namespace {

// The file a failure concerns: the one the run names, or else the one of
// the step: the table while it loads, the output while converting.
std::string_view failedFile(const RunFacts& facts) {
  switch (facts.failure.file) {
    case RunFile::deck:
      return facts.deck.name();
    case RunFile::output:
      return facts.output.name();
    case RunFile::definitions:
      return facts.definitions.name();
    case RunFile::none:
      return {};
    case RunFile::byStep:
      break;
  }
  switch (facts.failureStep) {
    case RunStep::load:
      return facts.definitions.name();
    case RunStep::convert:
    case RunStep::finish:
      return facts.output.name();
    default:
      return facts.rememberedName;
  }
}

std::string endDiagnostic(Host& host, const RunFacts& facts, const RunCounts& counts,
                          RunEnd end) {
  switch (end) {
    case RunEnd::converted:
      return counts.warnings == 0 ? std::string()
                                  : closingCount(host.files.nameText(facts.deck.name()),
                                                 counts.lines, counts.warnings);
    case RunEnd::message:
      return facts.refusal;
    case RunEnd::notFound:
      return notFoundDiagnostic(exampleTable(host.environment.programFolder()),
                                facts.passedOver);
    case RunEnd::interrupted:
      return interruptedDiagnostic(host.keyboard.breakCause());
    default:
      return failureDiagnostic(facts.failure.code, facts.failureStep,
                               host.files.nameText(failedFile(facts))) +
             (facts.failureStep == RunStep::load ? facts.notDefinitions : std::string());
  }
}

}  // namespace

void reportWarning(DiagnosticSink& sink, RunFacts& facts, std::uint64_t lineNumber,
                   const CardClassifier& classifier, const Decision& decision, const RawLine& line,
                   const CardImage& image) {
  if (!sink.warnings()) return;
  switch (decision.outcome) {
    case Outcome::noMatch:
      reportNoMatch(sink, facts.deckAt, lineNumber, image, line.kept());
      break;
    case Outcome::mults:
      reportMults(sink, facts.deckAt, lineNumber, facts.listedNames, *classifier.table,
                  classifier.matchList);
      break;
    case Outcome::internalError:
      reportInternalError(sink, facts.deckAt, lineNumber, decision.assignedName,
                          facts.definitions.shown);
      break;
    case Outcome::tagged:
      break;
  }
}

void reportEnd(Host& host, const RunFacts& facts, const RunCounts& counts, RunEnd end) {
  DiagnosticSink& sink = host.diagnostics;
  if (const std::string line = endDiagnostic(host, facts, counts, end); !line.empty())
    sink.writeLine(line);
  // An output emptied for a run that wrote not one line into it: what it
  // held is gone, and the failing end alone does not say so.
  if (facts.emptiedBytes > 0 && counts.lines == 0 && end != RunEnd::converted)
    sink.writeLine(emptiedOutputNote(host.files.nameText(facts.output.name()), facts.emptiedBytes));
  // A UTF-16 deck's CR LF is CR, NUL, LF, NUL, so its lines seem to begin
  // with line feeds: its own note says what to do instead.
  const std::string deck = host.files.nameText(facts.deck.name());
  const DeckObserved& seen = facts.deckObserved;
  if (seen.saved != DeckSaved::asBytes) sink.writeLine(deckSavedNote(deck, seen.saved));
  if (const LineFeedLines& lf = seen.lineFeedLines; lf.count > 0 && !isUtf16(seen.saved))
    sink.writeLine(lineFeedNote(deck, lf.first, lf.count, kCardtagName));
  if (!facts.definitionsNote.empty()) sink.writeLine(facts.definitionsNote);
  if (facts.lockNote != HostNote::none)
    sink.writeLine(noteDiagnostic(facts.lockNote, host.files.nameText(facts.output.name())));
}

}  // namespace cardtag
