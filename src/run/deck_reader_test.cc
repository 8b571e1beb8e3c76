/*
 * Checks how a deck is split into lines, through a helper that alternates readDeckLine and
 * deckHasMoreData until the data ends or a call fails. The cases cover line ends, dropped NULs,
 * Ctrl-Z, lines longer than the kept part, an empty deck and a failing read.
 */
#include "run/deck_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/fake_host.h"

namespace cardtag {
namespace {

// The code of the last call, with the lines read before it; lengths holds whole lengths, which may
// exceed the bytes kept in lines.
struct Read {
  Failure code = kOk;
  std::vector<std::string> lines;
  std::vector<std::uint64_t> lengths;
};

// Reads the deck as the run loop does: a line, then the test for more data.
Read readAll(const std::string& deck, std::size_t keep = 98, std::size_t readLimit = 1 << 20) {
  FakeFileSystem fs;
  fs.readLimit = readLimit;
  fs.files["DECK"] = deck;
  std::unique_ptr<InputFile> file;
  EXPECT_EQ(fs.openInput("DECK", file), kOk);
  DeckReader reader(*file, keep);
  Read result;
  for (;;) {
    RawLine line;
    if ((result.code = readDeckLine(reader, line)) != kOk) return result;
    // Copied at once, because the line points into the reader and holds only until the next read.
    result.lines.emplace_back(line.data, line.kept);
    result.lengths.push_back(line.length);
    bool more = false;
    if ((result.code = deckHasMoreData(reader, more)) != kOk || !more) return result;
  }
}

using Lines = std::vector<std::string>;

TEST(DeckReader, LineRules) {
  struct Case {
    std::string label;
    // Decks with a NUL are given their length, since a plain literal would end there; "\x1a"
    // stands apart so that a following A, B or C isn't taken as another hex digit.
    std::string deck;
    Lines lines;
  } cases[] = {
      {"no line end", "ABC", {"ABC"}},
      {"CR LF", "ABC\r\n", {"ABC"}},
      {"two CR LF", "ABC\r\n\r\n", {"ABC", ""}},
      {"lone CR", "ABC\rDEF\r\n", {"ABC", "DEF"}},
      {"LF is a character", "ABC\nDEF\r\n", {"ABC\nDEF"}},
      {"CR after LF is a character", "ABC\n\rDEF\r\n", {"ABC\n\rDEF"}},
      {"LF CR CR ends", "A\n\r\rB", {"A\n\r", "B"}},
      {"only LFs is one line", "A\nB\nC\n", {"A\nB\nC\n"}},
      {"NUL dropped", std::string("A\0BC\r\n", 6), {"ABC"}},
      {"NUL between CR and LF", std::string("A\r\0\nB", 5), {"A", "B"}},
      {"Ctrl-Z ends the data",
       "A\r\nB\x1a"
       "C\r\nD\r\n",
       {"A", "B"}},
      {"Ctrl-Z after a line end", "A\r\n\x1a\r\n", {"A"}},
      {"CR CR", "\r\r", {"", ""}},
      {"high bytes and controls", "\xff\t\x01\r\n", {"\xff\t\x01"}},
  };
  for (const Case& c : cases) {
    // The second limit, 1, must give the same lines, so no rule may depend on CR and LF arriving
    // in one read.
    for (std::size_t limit : {std::size_t{1} << 20, std::size_t{1}}) {
      const Read r = readAll(c.deck, 98, limit);
      EXPECT_EQ(r.code, kOk) << c.label;
      EXPECT_EQ(r.lines, c.lines) << c.label << " reads of " << limit;
    }
  }
}

TEST(DeckReader, NoDataIsCode62) {
  for (const std::string& deck : {std::string(),
                                  std::string("\x1a"
                                              "ABC"),
                                  std::string("\0\0", 2)}) {
    const Read r = readAll(deck);
    EXPECT_EQ(r.code, kInputPastEndOfFile);
    EXPECT_TRUE(r.lines.empty());
  }
}

TEST(DeckReader, LongLinesKeepTheirStartAndLength) {
  const std::string big(300000, 'x');
  const Read r = readAll(big + "\r\nB\r\n", 120);
  ASSERT_EQ(r.lines.size(), 2u);
  EXPECT_EQ(r.lines[0], std::string(120, 'x'));
  EXPECT_EQ(r.lengths[0], 300000u);
  EXPECT_EQ(r.lines[1], "B");
}

TEST(DeckReader, AReadFailureCarriesItsCode) {
  FakeFileSystem fs;
  fs.files["DECK"] = "A\r\nB\r\n";
  // Three bytes are just "A\r\n": the first line reads whole, and the test for more data has to go
  // back to the file.
  fs.readLimit = 3;
  std::unique_ptr<InputFile> file;
  ASSERT_EQ(fs.openInput("DECK", file), kOk);
  DeckReader reader(*file, 98);
  RawLine line;
  ASSERT_EQ(readDeckLine(reader, line), kOk);
  fs.failOperation = fs.operations + 1;
  fs.injectedCode = kDeviceIoError;
  bool more = false;
  EXPECT_EQ(deckHasMoreData(reader, more), kDeviceIoError);
}

}  // namespace
}  // namespace cardtag
