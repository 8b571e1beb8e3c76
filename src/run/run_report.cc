#include "run/run_report.h"

#include "run/diagnostics.h"
#include "run/usage.h"

namespace cardtag {

namespace {

// The file a failure concerns: the one the run names, or else the one of
// the step: the table while it loads, the output while converting.
std::string_view failedFile(const Run& run) {
  switch (run.failedFile) {
    case RunFile::deck:
      return run.deckName;
    case RunFile::output:
      return run.outputName;
    case RunFile::definitions:
      return run.definitionsName;
    case RunFile::none:
      return {};
    case RunFile::byStep:
      break;
  }
  switch (run.failureStep) {
    case RunStep::load:
      return run.definitionsName;
    case RunStep::convert:
    case RunStep::finish:
      return run.outputName;
    default:
      return run.rememberedName;
  }
}

std::string endDiagnostic(Run& run, RunEnd end) {
  switch (end) {
    case RunEnd::converted:
      return run.warnings == 0 ? std::string()
                               : closingCount(nameText(run, run.deckName), run.lineCount,
                                              run.warnings);
    case RunEnd::message:
      return run.refusal;
    case RunEnd::notFound:
      return notFoundDiagnostic(exampleTable(run.host.environment.programFolder()),
                                run.passedOver);
    case RunEnd::interrupted:
      return interruptedDiagnostic(run.host.keyboard.breakCause());
    default:
      return failureDiagnostic(run.failure, run.failureStep, nameText(run, failedFile(run)));
  }
}

}  // namespace

void reportWarning(Run& run, const CardClassifier& classifier, const Decision& decision,
                   const RawLine& line, const CardImage& image) {
  DiagnosticSink& sink = run.host.diagnostics;
  if (!sink.warnings()) return;
  switch (decision.outcome) {
    case Outcome::noMatch:
      reportNoMatch(sink, run.deckAt, run.lineCount, image, line.kept());
      break;
    case Outcome::mults:
      reportMults(sink, run.deckAt, run.lineCount, *classifier.table, classifier.matchList);
      break;
    case Outcome::internalError:
      reportInternalError(sink, run.deckAt, run.lineCount, decision.assignedName,
                          run.definitionsShown);
      break;
    case Outcome::tagged:
      break;
  }
}

void reportEnd(Run& run, RunEnd end) {
  DiagnosticSink& sink = run.host.diagnostics;
  if (const std::string line = endDiagnostic(run, end); !line.empty()) sink.writeLine(line);
  if (const LineFeedLines& lf = run.lineFeedLines; lf.count > 0)
    sink.writeLine(lineFeedNote(run.deckAt, lf.first, lf.count));
  if (!run.definitionsNote.empty()) sink.writeLine(run.definitionsNote);
  if (!run.lockNote.empty()) sink.writeLine(run.lockNote);
}

}  // namespace cardtag
