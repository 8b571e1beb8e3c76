// Standard output and standard error on this host: whether the live screen
// fits the terminal, whether both streams are that terminal, and the sink
// that writes the lines for scripts to standard error.
#pragma once

#include <string>
#include <string_view>

#include "platform/diagnostic_sink.h"

namespace cardtag {

// True when fd is a terminal of at least 80 columns and 25 rows and `term`
// (the value of TERM) is neither empty nor "dumb": only then is the screen
// drawn live.  Otherwise the final screen is printed as text.
bool liveScreenFits(int fd, std::string_view term);

// True when both descriptors are the same terminal.
bool sameTerminal(int a, int b);

// Lines gathered in a buffer and written in large pieces, so a deck full of
// warnings costs no system call per warning.  A refused write is given up
// on: standard error is the last place a failure could be told.
class PosixDiagnosticSink : public DiagnosticSink {
 public:
  PosixDiagnosticSink(int fd, bool reporting) : fd_(fd), reporting_(reporting) {}
  ~PosixDiagnosticSink() override { flush(); }
  bool reporting() override { return reporting_; }
  void report(std::string_view line) override;
  void note(std::string_view line) override;
  void flush() override;

 private:
  void add(std::string_view line);

  int fd_;
  bool reporting_;
  std::string held_;
};

}  // namespace cardtag
