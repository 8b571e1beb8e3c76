/*
 * Passes held lines on to the output channel, skipping empty text.
 */
#include "hostparts/buffered_diagnostic_sink.h"

namespace cardtag {

void BufferedDiagnosticSink::send(std::string_view lines) {
  if (!lines.empty()) out_.write(lines);
}

}  // namespace cardtag
