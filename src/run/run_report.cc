#include "run/run_report.h"

#include "run/diagnostics.h"
#include "run/usage.h"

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
      return notFoundDiagnostic(exampleTable());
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

void reportWarning(Run& run, const CardClassifier& classifier, const Decision& decision,
                   const RawLine& line, const CardImage& image) {
  DiagnosticSink& sink = run.host.diagnostics;
  if (!sink.warnings()) return;
  switch (decision.outcome) {
    case Outcome::noMatch:
      reportNoMatch(sink, run.deckAt, run.lineCount, image, line.kept);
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
  const FirstLine& first = run.firstLine;
  if (first.read && !first.endedByCarriageReturn && first.lineFeeds > 0)
    sink.writeLine(bareLineFeedNote(run.deckName, first.lineFeeds));
  if (!run.definitionsNote.empty()) sink.writeLine(run.definitionsNote);
}

}  // namespace cardtag
