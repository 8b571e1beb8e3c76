// What a run tells standard error: each warning as it happens, and at the
// end the failing end or the closing count, then the notes.  The lines are
// formatted by diagnostics.h and go out through the host's sink.
#pragma once

#include "convert/card.h"
#include "convert/classifier.h"
#include "run/run_state.h"

namespace cardtag {

// The warning that the classifier counted last, for line run.lineCount:
// the classifier's onWarning, with the run as its context.
void reportWarning(void* run, const CardClassifier& classifier, const RawLine& line,
                   const CardImage& image);

// Called once, after the final screen.
void reportEnd(Run& run, RunEnd end);

}  // namespace cardtag
