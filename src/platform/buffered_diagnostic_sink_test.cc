#include "platform/buffered_diagnostic_sink.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>

#include "sandbox.h"

namespace cardtag {
namespace {

// A report written in place that outgrows the held buffer and crosses the
// size at which the sink writes: the lines before it, its own first bytes
// and the lines after it all arrive, in order, each with one line end.
TEST(BufferedDiagnosticSink, AReportWrittenInPlaceKeepsItsBytesWhenTheBufferMoves) {
  e2e::Sandbox box;
  const int fd = ::open(box.path("err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(fd, 0);
  const std::string tail(200000, 'x');
  {
    BufferedDiagnosticSink sink(fd, true);
    sink.report("first");
    std::memcpy(sink.reportSpace(0, 10), "0123456789", 10);
    char* const p = sink.reportSpace(10, tail.size());
    std::memcpy(p + 10, tail.data(), tail.size());
    sink.endReport(10 + tail.size());
    sink.report("after");
    sink.note("note");
  }
  ::close(fd);
  EXPECT_EQ(box.read("err"), "first\n0123456789" + tail + "\nafter\nnote\n");
}

TEST(BufferedDiagnosticSink, AQuietSinkDropsReportsAndKeepsNotes) {
  e2e::Sandbox box;
  const int fd = ::open(box.path("err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(fd, 0);
  {
    BufferedDiagnosticSink sink(fd, false);
    EXPECT_FALSE(sink.reporting());
    sink.report("dropped");
    sink.note("kept");
  }
  ::close(fd);
  EXPECT_EQ(box.read("err"), "kept\n");
}

}  // namespace
}  // namespace cardtag
