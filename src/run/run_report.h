// What a run tells standard error: each warning as it happens (unless the
// live screen shows it), and at the end the failing end or the closing
// count, then the notes.  A run that converts without a warning or a note
// writes nothing.  The lines are
// formatted by diagnostics.h and go out through the host's sink.
#pragma once

#include "convert/card.h"
#include "convert/classifier.h"
#include "run/run_state.h"

namespace cardtag {

// The warning or internal error `decision` of line `lineNumber`, whose
// image is `image`; nothing when the sink takes no warnings.
void reportWarning(DiagnosticSink& sink, RunFacts& facts, std::uint64_t lineNumber,
                   const CardClassifier& classifier, const Decision& decision, const RawLine& line,
                   const CardImage& image);

// Called once, after the final screen, with the facts of the run and its
// counts: the failing end or the closing count, then the notes, the
// first of them, for a run that ended before its first line, what the
// output it emptied held.
// They are written in every case, the live screen's terminal included:
// there they stand below the final screen.
void reportEnd(Host& host, const RunFacts& facts, const RunCounts& counts, RunEnd end);

}  // namespace cardtag
