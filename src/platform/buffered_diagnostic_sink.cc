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

std::size_t BufferedDiagnosticSink::held() const {
  return buffer_.empty() ? 0 : static_cast<std::size_t>(roomStart() - buffer_.data());
}

// The lines are written once they hold kHeldBytes: a report that ends
// there or beyond passes the mark.  A buffer still smaller than that has
// its mark at its end, which no report passes.
char* BufferedDiagnosticSink::lendFrom(std::size_t held) {
  char* const data = buffer_.data();
  lendRoom(data + held, data + buffer_.size(), data + std::min(kHeldBytes - 1, buffer_.size()));
  return data + held;
}

// One byte more than asked for, for the line end.
char* BufferedDiagnosticSink::moreRoom(std::size_t used, std::size_t more) {
  const std::size_t kept = held();
  const std::size_t needed = kept + used + more + 1;
  if (needed > buffer_.size()) buffer_.resize(std::max(needed, 2 * buffer_.size()));
  return lendFrom(kept);
}

void BufferedDiagnosticSink::reportsPastMark() { flush(); }

void BufferedDiagnosticSink::flush() {
  out_.write(std::string_view(buffer_.data(), held()));
  lendFrom(0);
}

}  // namespace cardtag
