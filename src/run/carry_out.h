// What the run does with a line once the classifier has decided it.
#pragma once

#include "convert/card.h"
#include "convert/classifier.h"
#include "run/run_state.h"

namespace cardtag {

// Carries out the decision for the line run.lineCount, whose image is
// `image`: a tagged card is written.  Any other outcome is shown (the
// warning row, or the internal-error block between two bells), counted in
// run.warnings, reported to standard error and then written untagged, in
// that order.  Fails only with the display's or the writer's failure; a
// failure to show leaves the line uncounted and unwritten.
[[nodiscard]] Failure carryOutCard(Run& run, const CardClassifier& classifier,
                                   const Decision& decision, const RawLine& line,
                                   CardImage image);

}  // namespace cardtag
