#include "run/run_report.h"

#include "messages/installed_files.h"
#include "run/diagnostics.h"

namespace cardtag {

namespace {

// The file a failure concerns: the one the run names, or else the one of
// the step: the table while it loads, the output while converting.
std::string_view failedFile(const RunFacts& facts) {
  switch (facts.failedFile) {
    case RunFile::deck:
      return facts.deckName;
    case RunFile::output:
      return facts.outputName;
    case RunFile::definitions:
      return facts.definitionsName;
    case RunFile::none:
      return {};
    case RunFile::byStep:
      break;
  }
  switch (facts.failureStep) {
    case RunStep::load:
      return facts.definitionsName;
    case RunStep::convert:
    case RunStep::finish:
      return facts.outputName;
    default:
      return facts.rememberedName;
  }
}

std::string endDiagnostic(Host& host, const RunFacts& facts, std::uint64_t lines, RunEnd end) {
  switch (end) {
    case RunEnd::converted:
      return facts.warnings == 0
                 ? std::string()
                 : closingCount(host.files.nameText(facts.deckName), lines, facts.warnings);
    case RunEnd::message:
      return facts.refusal;
    case RunEnd::notFound:
      return notFoundDiagnostic(exampleTable(host.environment.programFolder()),
                                facts.passedOver);
    case RunEnd::interrupted:
      return interruptedDiagnostic(host.keyboard.breakCause());
    default:
      return failureDiagnostic(facts.failure, facts.failureStep,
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
                          facts.definitionsShown);
      break;
    case Outcome::tagged:
      break;
  }
}

void reportEnd(Host& host, const RunFacts& facts, std::uint64_t lines, RunEnd end) {
  DiagnosticSink& sink = host.diagnostics;
  if (const std::string line = endDiagnostic(host, facts, lines, end); !line.empty())
    sink.writeLine(line);
  // An output emptied for a run that wrote not one line into it: what it
  // held is gone, and the failing end alone does not say so.
  if (facts.emptiedBytes > 0 && lines == 0 && end != RunEnd::converted)
    sink.writeLine(emptiedOutputNote(host.files.nameText(facts.outputName), facts.emptiedBytes));
  // A UTF-16 deck's CR LF is CR, NUL, LF, NUL, so its lines seem to begin
  // with line feeds: its own note says what to do instead.
  if (facts.deckSaved != DeckSaved::asBytes)
    sink.writeLine(deckSavedNote(host.files.nameText(facts.deckName), facts.deckSaved));
  if (const LineFeedLines& lf = facts.lineFeedLines; lf.count > 0 && !isUtf16(facts.deckSaved))
    sink.writeLine(lineFeedNote(host.files.nameText(facts.deckName), lf.first, lf.count, kCardtagName));
  if (!facts.definitionsNote.empty()) sink.writeLine(facts.definitionsNote);
  if (facts.lockNote != HostNote::none)
    sink.writeLine(noteDiagnostic(facts.lockNote, host.files.nameText(facts.outputName)));
}

}  // namespace cardtag
