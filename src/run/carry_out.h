// What the run does with a line once the classifier has decided it.
#pragma once

#include <cstdint>

#include "console/display.h"
#include "convert/card.h"
#include "convert/classifier.h"
#include "convert/output_writer.h"
#include "host/diagnostic_sink.h"
#include "run/run_state.h"

namespace cardtag {

// Carries out the decision for the line last counted in `counts.lines`,
// whose image is `image`: a tagged card is written to `writer`.  Any other
// outcome is shown on the console (the warning row, or the internal-error
// block between two bells), counted in counts.warnings, reported to `sink`
// and then written untagged,
// in that order.  Fails only with the display's or the writer's failure; a
// failure to show leaves the line uncounted and unwritten.
[[nodiscard]] Failure carryOutCard(ConsoleDisplay& console, OutputWriter& writer,
                                   DiagnosticSink& sink, RunFacts& facts,
                                   RunCounts& counts, const CardClassifier& classifier,
                                   const Decision& decision, const RawLine& line,
                                   CardImage image);

// carryOutCard for every outcome but a tagged card.
[[nodiscard]] Failure carryOutWarning(ConsoleDisplay& console, OutputWriter& writer,
                                      DiagnosticSink& sink, RunFacts& facts,
                                      RunCounts& counts, const CardClassifier& classifier,
                                      const Decision& decision, const RawLine& line,
                                      CardImage image);

// Inline: a tagged card, the common case, leaves the call that only a
// warning needs out of the per-line path.
inline Failure carryOutCard(ConsoleDisplay& console, OutputWriter& writer, DiagnosticSink& sink,
                            RunFacts& facts, RunCounts& counts,
                            const CardClassifier& classifier, const Decision& decision,
                            const RawLine& line, CardImage image) {
  if (decision.outcome == Outcome::tagged)
    return writeTaggedCard(writer, image, classifier.tags[decision.number]);
  return carryOutWarning(console, writer, sink, facts, counts, classifier, decision, line, image);
}

}  // namespace cardtag
