// The sink for standard error that both hosts use.
#pragma once

#include <string>
#include <string_view>

#include "platform/diagnostic_sink.h"
#include "platform/output_channel.h"

namespace cardtag {

// Lines gathered in a buffer and written in large pieces, so a deck full of
// warnings costs no system call per warning.  A refused write is given up
// on: standard error is the last place a failure could be told.  The same
// on every host: only the channel's writes are the host's.
class BufferedDiagnosticSink : public DiagnosticSink {
 public:
  BufferedDiagnosticSink(int fd, bool reporting) : out_(fd), reporting_(reporting) {}
  ~BufferedDiagnosticSink() override { flush(); }
  bool reporting() override { return reporting_; }
  void report(std::string_view line) override;
  void note(std::string_view line) override;
  void flush() override;

 private:
  char* moreRoom(std::size_t used, std::size_t more) override;
  void reportsPastMark() override;
  void add(std::string_view line);
  // The bytes of buffer_ that are lines to write: those before the room.
  std::size_t held() const;
  // The room from `held` bytes on, to the end of the buffer, with the mark
  // where the held lines are enough to write.
  char* lendFrom(std::size_t held);

  OutputChannel out_;
  bool reporting_;
  // Every byte of buffer_ is usable: it is the room lent.
  std::string buffer_;
};

}  // namespace cardtag
