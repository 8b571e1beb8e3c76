// Standard error: one line for every failing end and every warning, for
// scripts, logs and editors, and the notes that the screen does not show.
//
// An interface because the host decides where the lines go and whether the
// live screen already shows them, and tests record the lines instead.
#pragma once

#include <string_view>

namespace cardtag {

class DiagnosticSink {
 public:
  virtual ~DiagnosticSink() = default;
  // False when reports are dropped: standard output and standard error are
  // the terminal that shows the live screen, which shows them already and
  // must not be scrolled.  Asked before a report is formatted.
  virtual bool reporting() = 0;
  // A failing end, a warning or the closing count: one line, given without
  // its line end.  Dropped unless reporting().
  virtual void report(std::string_view line) = 0;
  // A line the screen does not show: written in every case.
  virtual void note(std::string_view line) = 0;
  // Sends every line still held back; called once, at the very end.
  virtual void flush() = 0;
};

}  // namespace cardtag
