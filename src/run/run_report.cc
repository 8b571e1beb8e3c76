#include "run/run_report.h"

#include "run/diagnostics.h"

namespace cardtag {

namespace {

// The file a failure concerns: the one being opened, or while converting
// the deck when it was a read and otherwise the output.
std::string_view failedFile(const Run& run) {
  if (run.deckFailed) return run.deckName;
  if (run.outputFailed) return run.outputName;
  switch (run.failureStep) {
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
    default: {
      const std::string_view file = failedFile(run);
      const bool directory =
          run.failure == kPathFileAccessError && !file.empty() && run.host.files.isDirectory(file);
      return failureDiagnostic(run.failure, run.failureStep, file, directory);
    }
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
  if (const LineFeedLines& lf = run.lineFeedLines; lf.count > 0)
    sink.note(lineFeedNote(run.deckAt, lf.first, lf.count));
  if (!run.definitionsNote.empty()) sink.note(run.definitionsNote);
}

}  // namespace cardtag
