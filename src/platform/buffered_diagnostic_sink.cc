#include "platform/buffered_diagnostic_sink.h"

#include <algorithm>
#include <cstring>

namespace cardtag {

namespace {
constexpr std::size_t kHeldBytes = 64 * 1024;
}  // namespace

void BufferedDiagnosticSink::report(std::string_view line) {
  if (reporting_) add(line);
}

void BufferedDiagnosticSink::note(std::string_view line) { add(line); }

void BufferedDiagnosticSink::add(std::string_view line) {
  std::memcpy(reportSpace(0, line.size()), line.data(), line.size());
  endReport(line.size());
}

// One byte more than asked for, for the line end.
char* BufferedDiagnosticSink::reportSpace(std::size_t used, std::size_t more) {
  const std::size_t needed = held_ + used + more + 1;
  if (needed > buffer_.size()) buffer_.resize(std::max(needed, 2 * buffer_.size()));
  return buffer_.data() + held_;
}

void BufferedDiagnosticSink::endReport(std::size_t used) {
  buffer_[held_ + used] = '\n';
  held_ += used + 1;
  if (held_ >= kHeldBytes) flush();
}

void BufferedDiagnosticSink::flush() {
  out_.write(std::string_view(buffer_.data(), held_));
  held_ = 0;
}

}  // namespace cardtag
