#include "convert/deck_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "fakes/fake_host.h"
#include "plain_deck_reading.h"

namespace cardtag {
namespace {

struct Read {
  DeckRead::Kind end = DeckRead::line;  // how the reading ended
  Failure failure = kOk;          // of a failed read
  std::vector<std::string> lines;
  std::vector<std::uint64_t> lengths;
  LineFeedLines lineFeedLines;
};

// Reads the deck as the run loop does, to its end: the first line by the
// first line's reader, or (as a line of a deck is read once a line has been)
// by the one for every later line.
Read readAll(const std::string& deck, std::size_t keep = 98, std::size_t readLimit = 1 << 20,
             bool firstReader = true) {
  FakeFileSystem fs;
  fs.readLimit = readLimit;
  fs.files["DECK"] = deck;
  std::unique_ptr<InputFile> file;
  EXPECT_EQ(fs.openInput("DECK", file), kOk);
  DeckReader reader(*file, keep);
  Read result;
  std::uint64_t taken = 0;
  reader.linesTaken = &taken;
  for (;;) {
    RawLine line;
    const DeckRead read = result.lines.empty() && firstReader ? readFirstDeckLine(reader, line)
                                                              : readDeckLine(reader, line);
    result.end = read.kind;
    result.failure = read.failure;
    result.lineFeedLines = reader.observed.lineFeedLines;
    if (read != DeckRead::line) return result;
    result.lines.emplace_back(line.data(), line.kept());
    result.lengths.push_back(line.length());
    ++taken;
  }
}

using Lines = std::vector<std::string>;

std::string repeated(const std::string& text, int times) {
  std::string all;
  for (int i = 0; i < times; ++i) all += text;
  return all;
}

TEST(DeckReader, LineRules) {
  struct Case {
    std::string label;
    std::string deck;
    Lines lines;
  } cases[] = {
      {"no line end", "ABC", {"ABC"}},
      {"CR LF", "ABC\r\n", {"ABC"}},
      {"two CR LF", "ABC\r\n\r\n", {"ABC", ""}},
      {"lone CR", "ABC\rDEF\r\n", {"ABC", "DEF"}},
      {"LF is a character", "ABC\nDEF\r\n", {"ABC\nDEF"}},
      {"VT and FF are characters", "A\vB\fC\r\nD\x0b\r\n", {"A\vB\fC", "D\v"}},
      {"CR after LF is a character", "ABC\n\rDEF\r\n", {"ABC\n\rDEF"}},
      {"LF CR CR ends", "A\n\r\rB", {"A\n\r", "B"}},
      {"only LFs is one line", "A\nB\nC\n", {"A\nB\nC\n"}},
      {"NUL dropped", std::string("A\0BC\r\n", 6), {"ABC"}},
      // After a line-ending CR the NUL is the byte looked at, so the LF
      // begins the next line.
      {"NUL between CR and LF", std::string("A\r\0\nB\r\n", 7), {"A", "\nB"}},
      {"NULs after the last line end", std::string("ABC\r\n\0", 6), {"ABC", ""}},
      {"NULs only", std::string(3, '\0'), {""}},
      {"NUL then Ctrl-Z", std::string("A\r\n\0\x1a", 5), {"A", ""}},
      {"LF NUL CR keeps the CR", std::string("A\n\0\rB\r\n", 7), {"A\n\rB"}},
      {"a long run of NULs", "A" + std::string(70000, '\0') + "B\r\n", {"AB"}},
      {"Ctrl-Z ends the data",
       "A\r\nB\x1a"
       "C\r\nD\r\n",
       {"A", "B"}},
      {"Ctrl-Z after a line end", "A\r\n\x1a\r\n", {"A"}},
      {"CR CR", "\r\r", {"", ""}},
      {"high bytes and controls", "\xff\t\x01\r\n", {"\xff\t\x01"}},
      // The line end is searched for 32 bytes at a time.
      {"line ends at 16, 33 and 70",
       std::string(16, 'a') + "\r\n" + std::string(33, 'b') + "\r" + std::string(70, 'c') + "\r\n",
       {std::string(16, 'a'), std::string(33, 'b'), std::string(70, 'c')}},
      {"a NUL in the second sixteen bytes",
       std::string(18, 'a') + std::string("\0Z\r\n", 4),
       {std::string(18, 'a') + "Z"}},
      {"a Ctrl-Z in the second 32 bytes",
       std::string(40, 'a') + "\x1a" + "Z\r\n",
       {std::string(40, 'a')}},
      // Blocks are read 64 KiB at a time; the first line is read with the
      // first block, and the second one meets the block's end.
      {"a line end as the block's last two bytes",
       "A\r\n" + std::string(65531, 'a') + "\r\nB\r\n",
       {"A", std::string(98, 'a'), "B"}},
      {"CR as the block's last byte, its LF the next block's first",
       "A\r\n" + std::string(65532, 'a') + "\r\nB\r\n",
       {"A", std::string(98, 'a'), "B"}},
      {"LF CR as the block's last two bytes",
       "A\r\n" + std::string(65531, 'a') + "\n\rB\r\n",
       {"A", std::string(98, 'a')}},
      {"NUL as the block's last byte",
       "A\r\n" + std::string(65530, 'a') + std::string("\r\n\0B\r\n", 6),
       {"A", std::string(98, 'a'), "B"}},
      {"Ctrl-Z as the block's last byte",
       "A\r\n" + std::string(65530, 'a') + "\r\n\x1a" + "B\r\n",
       {"A", std::string(98, 'a')}},
      {"Ctrl-Z as the next block's first byte",
       "A\r\n" + std::string(65531, 'a') + "\r\n\x1a" + "B\r\n",
       {"A", std::string(98, 'a')}},
      // The bytes past a short block's end are the last block's: their
      // carriage returns end no line.
      {"a last line without an end after a full block of short lines",
       repeated("ab\r\n", 16384) + "ABC",
       [] {
         Lines lines(16384, "ab");
         lines.push_back("ABC");
         return lines;
       }()},
  };
  for (const Case& c : cases) {
    for (std::size_t limit : {std::size_t{1} << 20, std::size_t{1}}) {
      for (const bool firstReader : {true, false}) {
        const Read r = readAll(c.deck, 98, limit, firstReader);
        EXPECT_EQ(r.end, DeckRead::ended) << c.label;
        EXPECT_EQ(r.lines, c.lines)
            << c.label << " reads of " << limit << " first reader " << firstReader;
      }
    }
  }
}

// A deck without a first line fails; for every later line no data is only
// the end.
TEST(DeckReader, NoDataIsCode62ForTheFirstLine) {
  for (const std::string& deck : {std::string(), std::string("\x1a"
                                                             "ABC")}) {
    const Read r = readAll(deck);
    EXPECT_EQ(r.end, DeckRead::failed);
    EXPECT_EQ(r.failure, kInputPastEndOfFile);
    EXPECT_TRUE(r.lines.empty());
    EXPECT_EQ(readAll(deck, 98, 1 << 20, false).end, DeckRead::ended);
  }
}

TEST(DeckReader, LongLinesKeepTheirStartAndLength) {
  const std::string big(300000, 'x');
  const Read r = readAll(big + "\r\nB\r\n", 120);
  ASSERT_EQ(r.lines.size(), 2u);
  EXPECT_EQ(r.lines[0], std::string(120, 'x'));
  EXPECT_EQ(r.lengths[0], 300000u);
  EXPECT_EQ(r.lines[1], "B");

  // A line feed as a block's last byte keeps the carriage return that
  // begins the next block in the line.
  const Read split = readAll("A\r\n" + std::string(65532, 'a') + "\n\rB\r\n", 120);
  ASSERT_EQ(split.lines.size(), 2u);
  EXPECT_EQ(split.lengths[1], 65532u + 3);
}

TEST(DeckReader, AReadFailureCarriesItsCode) {
  FakeFileSystem fs;
  fs.files["DECK"] = "A\r\nB\r\n";
  fs.readLimit = 3;
  std::unique_ptr<InputFile> file;
  ASSERT_EQ(fs.openInput("DECK", file), kOk);
  DeckReader reader(*file, 98);
  RawLine line;
  ASSERT_EQ(readDeckLine(reader, line), DeckRead::line);
  fs.failures["read DECK"] = kDeviceIoError;
  const DeckRead read = readDeckLine(reader, line);
  EXPECT_EQ(read, DeckRead::failed);
  EXPECT_EQ(read.failure, kDeviceIoError);
}

// An endless line, or one endless run of NULs, still lets a break through.
TEST(DeckReader, ABreakStopsTheReadingInsideALine) {
  for (const char filler : {'x', '\0'}) {
    FakeFileSystem fs;
    fs.files["DECK"] = std::string(1 << 20, filler);
    fs.readLimit = 4096;
    FakeKeyboard keyboard;
    keyboard.breakWhen = [&fs] { return fs.count("read DECK") == 4; };
    std::unique_ptr<InputFile> file;
    ASSERT_EQ(fs.openInput("DECK", file), kOk);
    DeckReader reader(*file, 98);
    reader.keyboard = &keyboard;
    RawLine line;
    EXPECT_EQ(readDeckLine(reader, line), DeckRead::breakPending) << int(filler);
    EXPECT_EQ(fs.operations, 1 + 4) << "the open, then one read for each poll before the break";
  }
}

TEST(DeckReader, ADeckWithoutDataYetIsWaitedForAfterTheHook) {
  FakeFileSystem fs;
  fs.files["DECK"] = "A\r\nB\r\n";
  fs.readLimit = 3;
  fs.readsWithoutData = 2;
  std::unique_ptr<InputFile> file;
  ASSERT_EQ(fs.openInput("DECK", file), kOk);
  DeckReader reader(*file, 98);
  int shown = 0;
  reader.beforeWait = [&] {
    ++shown;
    EXPECT_EQ(fs.waits, 2 * (shown - 1)) << "the hook comes before the waits";
  };
  Lines lines;
  RawLine line;
  for (DeckRead r = readDeckLine(reader, line); r != DeckRead::ended;
       r = readDeckLine(reader, line)) {
    ASSERT_EQ(r, DeckRead::line);
    lines.emplace_back(line.data(), line.kept());
  }
  EXPECT_EQ(lines, (Lines{"A", "B"}));
  // Two blocks of data and the end: each came after two empty reads.
  EXPECT_EQ(shown, 3);
  EXPECT_EQ(fs.waits, 6);
}

// A line feed never ends a line, so a line that holds one is counted,
// wherever it stands, and the first such line named; one consumed with the
// carriage return that ends a line is no line's.
TEST(DeckReader, LinesHoldingLineFeedsAreCountedAndTheFirstNamed) {
  struct Case {
    std::string label;
    std::string deck;
    std::uint64_t count;
    std::uint64_t first;
  } cases[] = {
      {"line feeds alone", "A\nB\nC\n", 1, 1},
      {"a line feed in line 1 only", "A\nB\r\nC\r\n", 1, 1},
      {"CR LF lines, then LF lines", "A\r\nB\r\nC\nD\n", 1, 3},
      {"a line added with echo after CR LF", "A\r\nB\r\nCI 9\n", 1, 3},
      {"two lines added with echo", "A\r\nB\r\nCI 9\nAB 10\n", 1, 3},
      {"LF CR inside a line", "A\r\nB\n\rC\r\nD\r\nE\nF\r\n", 2, 2},
      {"the CR after a LF stays in the line", "\n\r\n", 1, 1},
      {"a LF after a NUL that begins a line", std::string("A\r\0\nB\r\n", 7), 1, 2},
      {"NULs and a Ctrl-Z", std::string("A\r\nB\n\0C\r\n\x1a\nD\n", 14), 1, 2},
      {"a line of one LF after CR LF lines", "A\r\nB\r\n\n", 1, 3},
      {"every LF after a CR", "A\r\nB\r\n\r\nC\r\r\n", 0, 0},
      {"CR alone and no LF", "A\rB\rC", 0, 0},
      {"no data", "", 0, 0},
  };
  for (const Case& c : cases) {
    for (std::size_t limit : {std::size_t{1}, std::size_t{3}, std::size_t{1} << 20}) {
      for (bool firstReader : {true, false}) {
        const Read r = readAll(c.deck, 98, limit, firstReader);
        EXPECT_EQ(r.lineFeedLines.count, c.count) << c.label << " reads of " << limit;
        EXPECT_EQ(r.lineFeedLines.first, c.first) << c.label << " reads of " << limit;
      }
    }
  }
  // Lines in the middle of a block and across two blocks, beside lines
  // that take the reader's shortest path.
  std::string deck;
  for (int i = 0; i < 5000; ++i) deck += i == 2500 || i == 4999 ? "XY\nZ\r\n" : "ABCDEFGHIJKL\r\n";
  const Read r = readAll(deck);
  EXPECT_EQ(r.lines.size(), 5000u);
  EXPECT_EQ(r.lineFeedLines.count, 2u);
  EXPECT_EQ(r.lineFeedLines.first, 2501u);
}

// How a deck was saved, from its first bytes: the byte order of UTF-16 text
// by its mark, or by where its NULs are, judged on kDeckStartJudged bytes.
TEST(DeckReader, TheStartTellsHowTheDeckWasSaved) {
  const std::string little(std::string("C\0I\0 \0" "1\0\r\0\n\0", 12));
  const std::string big(std::string("\0C\0I\0 \0" "1\0\r\0\n", 12));
  struct Case {
    std::string label;
    std::string start;
    DeckSaved saved;
  } cases[] = {
      {"bytes", "CI 1\r\n", DeckSaved::asBytes},
      {"one byte", "C", DeckSaved::asBytes},
      {"the UTF-8 mark", "\xEF\xBB\xBF" "CI 1\r\n", DeckSaved::withUtf8Mark},
      {"FF FE", "\xFF\xFE" + little, DeckSaved::asMarkedUtf16LittleEndian},
      {"FE FF", "\xFE\xFF" + big, DeckSaved::asMarkedUtf16BigEndian},
      {"the mark alone", "\xFE\xFF", DeckSaved::asMarkedUtf16BigEndian},
      {"NULs at the odd offsets", little, DeckSaved::asUtf16LittleEndian},
      {"NULs at the even offsets", big, DeckSaved::asUtf16BigEndian},
      {"NULs alone", std::string(80, '\0'), DeckSaved::asBytes},
      {"NULs out of step in the first bytes", little + "A" + little, DeckSaved::asBytes},
      {"NULs out of step past them", repeated(little, 6) + "AB", DeckSaved::asUtf16LittleEndian},
  };
  for (const Case& c : cases)
    EXPECT_EQ(judgeDeckStart(c.start), c.saved) << c.label;
}

// The plain reading as readAll() gives it: ended, each line cut to `keep`.
Read plainRead(const std::string& deck, std::size_t keep) {
  PlainReading plain = plainReading(deck);
  Read read;
  read.end = DeckRead::ended;
  read.lineFeedLines = plain.lineFeedLines;
  for (std::string& text : plain.lines) {
    read.lengths.push_back(text.size());
    text.resize(std::min(text.size(), keep));
    read.lines.push_back(std::move(text));
  }
  return read;
}

// Decks of some 300,000 bytes, most lines the usual kind and the others
// of every kind the usual line's search sends the other way (a CR alone,
// a line feed, NULs, a tab, a Ctrl-Z near the end), the unusual ones now
// close together and now far apart, read in blocks of several sizes: the
// lines, their lengths and the lines with line feeds are the plain
// reading's.
TEST(DeckReader, LongDecksOfEveryKindOfLineAreReadByteByByte) {
  std::mt19937 rng(36);
  for (int round = 0; round < 12; ++round) {
    std::string deck;
    const unsigned rare = round % 3 == 0 ? 3 : round % 3 == 1 ? 40 : 400;
    while (deck.size() < 300'000) {
      std::string text(rng() % 90, 'a');
      for (char& c : text) c = static_cast<char>('A' + rng() % 26);
      if (rng() % rare == 0) {
        switch (rng() % 6) {
          case 0: deck += text + "\r"; continue;                       // a CR alone
          case 1: text.insert(text.size() / 2, "\n"); break;          // a line feed
          case 2: text.insert(text.size() / 3, std::string(1 + rng() % 5, '\0')); break;
          case 3: text.insert(text.size() / 2, "\t\x0b\x0c"); break;  // other controls
          case 4: deck += std::string(1 + rng() % 40, '\0'); break;   // NULs between lines
          default: text += "\r\r"; break;                             // a CR, then another
        }
      }
      deck += text + "\r\n";
    }
    if (round % 4 == 3) deck.insert(deck.size() - 500, "\x1a");
    const Read expected = plainRead(deck, 98);
    for (const std::size_t readLimit : {std::size_t{1} << 20, std::size_t{5000}, std::size_t{65537}}) {
      const Read read = readAll(deck, 98, readLimit);
      ASSERT_EQ(read.end, DeckRead::ended) << round << " " << readLimit;
      ASSERT_EQ(read.lines, expected.lines) << round << " " << readLimit;
      ASSERT_EQ(read.lengths, expected.lengths) << round << " " << readLimit;
      EXPECT_EQ(read.lineFeedLines.count, expected.lineFeedLines.count) << round;
      EXPECT_EQ(read.lineFeedLines.first, expected.lineFeedLines.first) << round;
    }
  }
}

}  // namespace
}  // namespace cardtag
