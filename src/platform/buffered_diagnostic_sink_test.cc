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

// Reports of every length from 0 to 99 written in the room lent, far past
// the size at which the sink writes, with reports and notes between them:
// every byte arrives once, in order.
TEST(BufferedDiagnosticSink, ReportsWrittenInPlaceAcrossManyWritesArriveInOrder) {
  e2e::Sandbox box;
  const int fd = ::open(box.path("err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(fd, 0);
  std::string expected;
  {
    BufferedDiagnosticSink sink(fd, true);
    for (int i = 0; i < 5000; ++i) {
      const std::string line(static_cast<std::size_t>(i % 100), static_cast<char>('a' + i % 26));
      if (i % 7 == 0) {
        sink.note(line);
      } else if (i % 7 == 1) {
        sink.report(line);
      } else {
        std::memcpy(sink.reportSpace(0, 100), line.data(), line.size());
        sink.endReport(line.size());
      }
      expected += line + "\n";
    }
  }
  ::close(fd);
  EXPECT_EQ(box.read("err"), expected);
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
