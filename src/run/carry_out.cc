#include "run/carry_out.h"

#include "console/display.h"
#include "run/run_report.h"

namespace cardtag {

Failure carryOutWarning(ConsoleDisplay& console, OutputWriter& writer, DiagnosticSink& sink,
                        RunFacts& facts, RunCounts& counts,
                        const CardClassifier& classifier, const Decision& decision,
                        const RawLine& line, CardImage image) {
  const std::uint64_t lineNumber = counts.lines;
  const std::string_view card = image.view().substr(0, kWarningCardWidth);
  Failure shown = kOk;
  switch (decision.outcome) {
    case Outcome::noMatch:
      shown = showNoMatchWarning(console, lineNumber, card);
      break;
    case Outcome::mults:
      shown = showMultsWarning(console, lineNumber, card);
      break;
    case Outcome::internalError:
      settledScreen(console).bell();
      shown = showInternalError(console, decision.assignedName);
      if (shown == kOk) settledScreen(console).bell();
      break;
    case Outcome::tagged:
      break;
  }
  if (shown != kOk) return shown;
  ++counts.warnings;
  // The report reads the card image, which lives in the output block: the
  // write may hand that block to the writer thread, so it comes last.
  reportWarning(sink, facts, lineNumber, classifier, decision, line, image);
  return writeUntaggedCard(writer, image);
}

}  // namespace cardtag
