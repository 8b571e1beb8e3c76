#include "run/carry_out.h"

#include "console/display.h"
#include "run/run_report.h"

namespace cardtag {

Failure carryOutCard(Run& run, const CardClassifier& classifier, const Decision& decision,
                     const RawLine& line, CardImage image) {
  if (decision.outcome == Outcome::tagged)
    return writeTaggedCard(run.writer, image, classifier.tags[decision.number - 1]);
  const std::string_view card = image.view().substr(0, kWarningCardWidth);
  Failure shown = kOk;
  switch (decision.outcome) {
    case Outcome::noMatch:
      shown = showNoMatchWarning(run.console, run.lineCount, card);
      break;
    case Outcome::mults:
      shown = showMultsWarning(run.console, run.lineCount, card);
      break;
    case Outcome::internalError:
      settledScreen(run.console).bell();
      shown = showInternalError(run.console, decision.assignedName);
      if (shown == kOk) settledScreen(run.console).bell();
      break;
    case Outcome::tagged:
      break;
  }
  if (shown != kOk) return shown;
  ++run.facts.warnings;
  // The report reads the card image, which lives in the output block: the
  // write may hand that block to the writer thread, so it comes last.
  reportWarning(run.host.diagnostics, run.facts, run.lineCount, classifier, decision, line, image);
  return writeUntaggedCard(run.writer, image);
}

}  // namespace cardtag
