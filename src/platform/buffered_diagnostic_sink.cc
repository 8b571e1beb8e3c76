#include "platform/buffered_diagnostic_sink.h"

namespace cardtag {

namespace {
constexpr std::size_t kHeldBytes = 64 * 1024;
}  // namespace

void BufferedDiagnosticSink::report(std::string_view line) {
  if (reporting_) add(line);
}

void BufferedDiagnosticSink::note(std::string_view line) { add(line); }

void BufferedDiagnosticSink::add(std::string_view line) {
  held_.append(line).push_back('\n');
  if (held_.size() >= kHeldBytes) flush();
}

void BufferedDiagnosticSink::flush() {
  out_.write(held_);
  held_.clear();
}

}  // namespace cardtag
