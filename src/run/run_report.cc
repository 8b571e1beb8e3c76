#include "run/run_report.h"

#include "run/diagnostics.h"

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
                               : closingCount(run.deckName, run.lineCount, run.warnings);
    case RunEnd::message:
      return run.refusal;
    case RunEnd::notFound:
      return notFoundDiagnostic();
    case RunEnd::interrupted:
      return interruptedDiagnostic(run.host.keyboard.breakFromKeyboard());
    default:
      return failureDiagnostic(run.failure, run.failureStep, failedFile(run));
  }
}

}  // namespace

void reportWarning(void* context, const CardClassifier& classifier, const RawLine& line,
                   const CardImage& image) {
  Run& run = *static_cast<Run*>(context);
  DiagnosticSink& sink = run.host.diagnostics;
  if (!sink.reporting()) return;
  const Decision& decision = classifier.lastWarning;
  switch (decision.outcome) {
    case Outcome::noMatch:
      reportNoMatch(sink, run.deckAt, run.lineCount, image, line.kept);
      break;
    case Outcome::mults:
      reportMults(sink, run.deckAt, run.lineCount, *classifier.table, classifier.matchList);
      break;
    case Outcome::internalError:
      reportInternalError(sink, run.deckAt, run.lineCount, decision.assignedName,
                          run.definitionsName);
      break;
    case Outcome::tagged:
      break;
  }
}

void reportEnd(Run& run, RunEnd end) {
  DiagnosticSink& sink = run.host.diagnostics;
  if (sink.reporting()) {
    if (const std::string line = endDiagnostic(run, end); !line.empty()) sink.report(line);
  }
  const FirstLine& first = run.firstLine;
  if (first.read && !first.endedByCarriageReturn && first.lineFeeds > 0)
    sink.note(bareLineFeedNote(run.deckName, first.lineFeeds));
  if (!run.definitionsNote.empty()) sink.note(run.definitionsNote);
  if (!run.lockNote.empty()) sink.note(run.lockNote);
}

}  // namespace cardtag
