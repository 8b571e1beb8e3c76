/*
 * Sends the held lines in one piece; pending line ends go once, before the first batch that holds
 * text.
 */
#include "platform/diagnostic_sink.h"

#include <string>

namespace cardtag {

void DiagnosticSink::flush() {
  if (lineEndsFirst_ > 0 && held_.size() > 0) {
    std::string below(static_cast<std::size_t>(lineEndsFirst_), '\n');
    below += held_.view();
    lineEndsFirst_ = 0;
    send(below);
  } else {
    send(held_.view());
  }
  held_.clear();
}

}  // namespace cardtag
