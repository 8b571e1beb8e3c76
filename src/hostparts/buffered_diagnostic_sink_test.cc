#include "hostparts/buffered_diagnostic_sink.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "sandbox.h"

namespace cardtag {
namespace {

// What a sink writing to a file left there.
template <typename Write>
std::string writtenBy(bool onLiveScreen, Write write) {
  e2e::Sandbox box;
  const int fd = ::open(box.path("err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  EXPECT_GE(fd, 0);
  {
    BufferedDiagnosticSink sink(fd, onLiveScreen);
    write(sink);
  }
  ::close(fd);
  return box.read("err");
}

// A line built in pieces that outgrows the held buffer and crosses the size
// at which the sink writes: the lines before it, its own bytes and the
// lines after it all arrive, in order, each with one line end.
TEST(BufferedDiagnosticSink, ALineThatOutgrowsTheBufferKeepsItsBytes) {
  const std::string tail(200000, 'x');
  EXPECT_EQ(writtenBy(false,
                      [&](DiagnosticSink& sink) {
                        sink.writeLine("first");
                        {
                          DiagnosticLine line(sink);
                          line.append("0123456789");
                          line.append(tail);
                        }
                        sink.writeLine("after");
                      }),
            "first\n0123456789" + tail + "\nafter\n");
}

// Lines of every length from 0 to 99, built whole or in pieces, far past
// the size at which the sink writes: every byte arrives once, in order.
TEST(BufferedDiagnosticSink, LinesAcrossManyWritesArriveInOrder) {
  std::string expected;
  const std::string got = writtenBy(false, [&](DiagnosticSink& sink) {
    for (int i = 0; i < 5000; ++i) {
      const std::string line(static_cast<std::size_t>(i % 100), static_cast<char>('a' + i % 26));
      if (i % 3 == 0) {
        sink.writeLine(line);
      } else {
        DiagnosticLine pieces(sink);
        pieces.append(std::string_view(line).substr(0, line.size() / 2));
        pieces.append(std::string_view(line).substr(line.size() / 2));
      }
      expected += line + "\n";
    }
  });
  EXPECT_GT(expected.size(), 3 * DiagnosticSink::kHeldBytes);
  EXPECT_EQ(got, expected);
}

// On the live screen's terminal the sink takes no warnings, and its lines
// go below the final screen; elsewhere both change nothing.
TEST(BufferedDiagnosticSink, OnTheLiveScreenItsLinesGoBelowTheScreen) {
  for (const bool live : {true, false}) {
    EXPECT_EQ(writtenBy(live,
                        [&](DiagnosticSink& sink) {
                          EXPECT_EQ(sink.warnings(), !live);
                          sink.placeBelowScreen(2);
                          sink.writeLine("kept");
                          sink.flush();
                          sink.writeLine("later");
                        }),
              live ? "\n\nkept\nlater\n" : "kept\nlater\n")
        << live;
    EXPECT_EQ(writtenBy(live,
                        [&](DiagnosticSink& sink) {
                          sink.placeBelowScreen(2);
                          sink.flush();
                        }),
              "")
        << "no line, no line end: " << live;
  }
}

}  // namespace
}  // namespace cardtag
