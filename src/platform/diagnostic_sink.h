// Standard error: one line for every failing end and every warning, for
// scripts, logs and editors, and the notes that the screen does not show.
//
// An interface because the host decides where the lines go and whether the
// live screen already shows them, and tests record the lines instead.
#pragma once

#include <cstddef>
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
  // The same, written straight into the held lines: a deck can warn on
  // every line, and a copy per warning is then a good part of its cost.
  // reportSpace(used, more) gives the start of the report being written,
  // whose first `used` bytes were written already, with room for `more`
  // bytes after them; it may move those bytes, so every pointer it gave
  // before is stale.  endReport(used) ends that report, of `used` bytes,
  // as report() would end it.  Only while reporting().
  virtual char* reportSpace(std::size_t used, std::size_t more) = 0;
  virtual void endReport(std::size_t used) = 0;
  // A line the screen does not show: written in every case.
  virtual void note(std::string_view line) = 0;
  // Sends every line still held back; called once, at the very end.
  virtual void flush() = 0;
};

}  // namespace cardtag
