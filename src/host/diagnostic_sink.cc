#include "host/diagnostic_sink.h"

#include <algorithm>

namespace cardtag {

void DiagnosticSink::writeLine(std::string_view text) { DiagnosticLine(*this).append(text); }

void DiagnosticSink::flush() {
  // The line ends come from storage of their own: a flush takes none, so a
  // line may end (and flush) as the stack unwinds past it.
  static constexpr std::string_view kLineEnds = "\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n";
  if (silenced_) {
    held_.clear();
    return;
  }
  if (held_.size() > 0) {
    for (int left = lineEndsFirst_; left > 0; left -= static_cast<int>(kLineEnds.size()))
      send(kLineEnds.substr(0, std::min<std::size_t>(static_cast<std::size_t>(left), kLineEnds.size())));
    lineEndsFirst_ = 0;
  }
  send(held_.view());
  held_.clear();
}

}  // namespace cardtag
