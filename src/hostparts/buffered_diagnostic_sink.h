// The sink for standard error that both hosts use.
#pragma once

#include <string_view>

#include "host/diagnostic_sink.h"
#include "host/output_channel.h"

namespace cardtag {

// The held lines go to a file descriptor through the host's channel.  A
// refused write is given up on: standard error is the last place a failure
// could be told.  The same on every host: only the channel's writes are
// the host's.
class BufferedDiagnosticSink : public DiagnosticSink {
 public:
  // The held lines' storage is taken at once, with room for the line that
  // passes kHeldBytes: growing to it from the first line costs a run of a
  // few warnings more than its warnings.
  BufferedDiagnosticSink(int fd, bool onLiveScreen) : DiagnosticSink(onLiveScreen), out_(fd) {
    reserveHeld(kHeldBytes + kHeldBytes / 4);
  }
  ~BufferedDiagnosticSink() override { flush(); }
  bool closedPipe() const override { return out_.closedPipe(); }

 private:
  void send(std::string_view lines) override;

  OutputChannel out_;
};

}  // namespace cardtag
