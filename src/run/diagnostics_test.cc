#include "run/diagnostics.h"

#include <gtest/gtest.h>

#include "base/cp437.h"
#include "cardtable/load_failure.h"
#include "fakes/fake_host.h"
#include "host/host_words.h"
#include "test_support.h"

namespace cardtag {
namespace {

// A warning as it leaves the sink: one line.  A fresh sink's buffer holds
// exactly what the line asked for, so the sanitizers catch a write past it.
template <typename Write>
std::string reported(Write write) {
  FakeDiagnostics sink;
  write(sink);
  sink.flush();
  EXPECT_EQ(sink.written.size(), 1u);
  return sink.written.empty() ? std::string() : sink.written[0];
}

// `card` is the line; the report gets its image, as the run gives it.
std::string noMatchDiagnostic(std::string_view deckAt, std::uint64_t line, std::string_view card) {
  std::string image(card.substr(0, kCardWidth));
  image.resize(kCardWidth, ' ');
  return reported([&](DiagnosticSink& s) {
    reportNoMatch(s, PaddedText(deckAt), line, CardImage{image.data()}, card.size());
  });
}

std::string multsDiagnostic(std::string_view deckAt, std::uint64_t line, const CardTypeTable& table,
                            const MatchList& matches) {
  ListedNames names;
  const PaddedText at(deckAt);
  return reported([&](DiagnosticSink& s) { reportMults(s, at, line, names, table, matches); });
}

TEST(Diagnostics, FailingEndsNameTheFileAndTheCause) {
  struct Case {
    Failure failure;
    RunStep step;
    std::string file;
    std::string line;
  } cases[] = {
      {Failure(75, HostReason::isDirectory), RunStep::openFiles, "ADIR", "cardtag: ADIR: is a directory"},
      {Failure(75), RunStep::openFiles, "DECK", "cardtag: DECK: permission denied"},
      {Failure(61), RunStep::finish, "OUT.LRN", "cardtag: OUT.LRN: disk full"},
      {Failure(53), RunStep::openFiles, "DECK", "cardtag: DECK: not found"},
      {Failure(53), RunStep::openFiles, "A\x1b[2J\x9b", "cardtag: A\\033[2J\\x9b: not found"},
      {Failure(62), RunStep::convert, "DECK", "cardtag: DECK: the deck is empty"},
      {Failure(57), RunStep::convert, "DECK", "cardtag: DECK: input/output error"},
      {Failure(76), RunStep::openFiles, "ND\\OUT.LRN",
       "cardtag: ND\\OUT.LRN: a directory on the way does not exist"},
      {Failure(9), RunStep::load, "LEARN.FND", "cardtag: LEARN.FND: more than 500 card types"},
      {Failure(63), RunStep::load, "LEARN.FND",
       "cardtag: LEARN.FND: a negative name-block offset in the header"},
      {Failure(6), RunStep::load, "LEARN.FND", "cardtag: LEARN.FND: a header value out of range"},
      {Failure(5), RunStep::load, "LEARN.FND",
       "cardtag: LEARN.FND: a card-type name longer than 32767 bytes"},
      {Failure(9), RunStep::startUp, "", "cardtag: more than 10 words on the command line"},
      {Failure(64), RunStep::openFiles, "DE|CK", "cardtag: DE|CK: not a valid file name"},
      {Failure(64), RunStep::openFiles, "SUB\\AUX.LRN",
       "cardtag: SUB\\AUX.LRN: names a device, not a file"},
      {Failure(14), RunStep::convert, "", "cardtag: out of memory"},
      // The host's reason, where it gave one, whatever the code says.
      {Failure(75, HostReason::tryAgain), RunStep::convert, "OUT.LRN",
       "cardtag: OUT.LRN: resource temporarily unavailable"},
      {Failure(53, HostReason::interrupted), RunStep::openFiles, "deck1.dck",
       "cardtag: deck1.dck: interrupted by a signal"},
      // A code without words of its own keeps its report text and number, as
      // does a host error that neither host's table knows.
      {Failure(63), RunStep::convert, "OUT.LRN", "cardtag: OUT.LRN: bad record number (code 63)"},
      {Failure(75, HostReason::unknown), RunStep::finish, "OUT.LRN",
       "cardtag: OUT.LRN: path/File access error (code 75)"},
      {Failure(99), RunStep::convert, "OUT.LRN", "cardtag: OUT.LRN: unprintable error (code 99)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(failureDiagnostic(c.failure, c.step, c.file), c.line) << c.line;
  }
}

// Every name is shown as shownName writes it, the found definitions file's
// and the deck's in its warnings too.
TEST(Diagnostics, NamesAreShownSafely) {
  EXPECT_EQ(outputIsDefinitionsDiagnostic("OUT.LRN", "T\x07\\LEARN.FND"),
            "cardtag: OUT.LRN: the output file is the definitions file T\\007\\LEARN.FND");
  EXPECT_EQ(commandLineDiagnostic(CommandMessage::nameTooLong, "\x1b]2;X\x07.LRN"),
            "cardtag: \\033]2;X\\007.LRN: the output file name is longer than 12 characters");
  EXPECT_EQ(warningPrefix("D\x9b"), "D\\x9b:");
  EXPECT_EQ(closingCount("D\x7f", 2, 1), "cardtag: D\\177: 2 lines, 1 warning");
}

TEST(Diagnostics, TheOtherEnds) {
  EXPECT_EQ(notFoundDiagnostic("/usr/share/cardtag/examples/LEARN.FND", {}),
            "cardtag: LEARN.FND not found in the current directory or PATH; to get one, copy the "
            "example table /usr/share/cardtag/examples/LEARN.FND or run cardtag-table build NAMES "
            "LEARN.FND");
  // A candidate passed over is named as every name is.
  PassedOver passedOver;
  passedOver.add("T\x1b/LEARN.FND", kPathFileAccessError.because(HostReason::isDirectory));
  EXPECT_EQ(notFoundDiagnostic("X", passedOver),
            "cardtag: LEARN.FND not found in the current directory or PATH; to get one, copy the "
            "example table X or run cardtag-table build NAMES LEARN.FND; T\\033/LEARN.FND: is a "
            "directory");
  EXPECT_EQ(interruptedDiagnostic("SIGINT"), "cardtag: stopped by SIGINT");
  EXPECT_EQ(interruptedDiagnostic("the console closing"), "cardtag: stopped by the console closing");
  EXPECT_EQ(writeErrorDiagnostic("No space left on device"),
            "cardtag: write error: No space left on device");
  EXPECT_EQ(commandLineDiagnostic(CommandMessage::notTwoWords, ""),
            "cardtag: two words expected, the input deck and the output file (see cardtag --help)");
  EXPECT_EQ(commandLineDiagnostic(CommandMessage::wrongExtension, "OUT.TXT"),
            "cardtag: OUT.TXT: the output file must have the extension .LRN");
  EXPECT_EQ(commandLineDiagnostic(CommandMessage::nameTooLong, "ABCDEFGHI.LRN"),
            "cardtag: ABCDEFGHI.LRN: the output file name is longer than 12 characters");
  // A name short in itself is long for its folder or drive, which counts.
  for (const char* name : {"sp dir/res.LRN", "OUTDIR\\MIXED.LRN"}) {
    EXPECT_EQ(commandLineDiagnostic(CommandMessage::nameTooLong, name),
              "cardtag: " + std::string(name) +
                  ": the output file name is longer than 12 characters; the 12 characters "
                  "include the folder; run cardtag in the output's folder");
  }
  EXPECT_EQ(commandLineDiagnostic(CommandMessage::nameTooLong, "D:ABCDEFGH.LRN"),
            "cardtag: D:ABCDEFGH.LRN: the output file name is longer than 12 characters; the 12 "
            "characters include the drive; run cardtag on the output's drive");
  EXPECT_EQ(commandLineDiagnostic(CommandMessage::outputIsDeck, "DECK.LRN"),
            "cardtag: DECK.LRN: the output file is the input deck");
}

TEST(Diagnostics, WarningsGiveTheDeckAndTheLine) {
  std::string card = "ZZ 9 UNKNOWN CARD";
  card.resize(98, ' ');
  EXPECT_EQ(noMatchDiagnostic("DECK:", 17, card), "DECK:17: no match: ZZ 9 UNKNOWN CARD");
  // Columns 1 to 80 only; control bytes as their glyphs.
  std::string wide = "\x1b[2J" + std::string(76, 'X') + "TAIL";
  EXPECT_EQ(noMatchDiagnostic("D:", 1, wide), "D:1: no match: ←[2J" + std::string(76, 'X'));
  EXPECT_EQ(noMatchDiagnostic("D:", 2, std::string(98, ' ')), "D:2: no match: ");
  // Bytes that are not their own glyph, at every place in a word of eight.
  EXPECT_EQ(noMatchDiagnostic("D:", 3, std::string("ABCDEFG\x7fHIJKLMN\x01\xe9 ", 18)),
            "D:3: no match: ABCDEFG⌂HIJKLMN☺Θ");
  EXPECT_EQ(noMatchDiagnostic("D:", 4, std::string("\0\x1f\x80\xff ok", 7)),
            "D:4: no match:  ▼Ç\u00a0 ok");
  // A byte that is not its own glyph in only the last, overlapping word.
  EXPECT_EQ(noMatchDiagnostic("D:", 5, "ABCDEFGHIJ\x01"), "D:5: no match: ABCDEFGHIJ☺");
  EXPECT_EQ(noMatchDiagnostic("D:", 6, "ABCDEFGHIJKLMNO\x02"), "D:6: no match: ABCDEFGHIJKLMNO☻");

  const CardTypeTable table = tableOf({"PA", "PR_PRINT", "PR_PROGRAM"});
  MatchList matches;
  matches.count = 2;
  matches.numbers[0] = 2;
  matches.numbers[1] = 3;
  EXPECT_EQ(multsDiagnostic("DECK:", 23, table, matches),
            "DECK:23: several card types match: PR_PRINT, PR_PROGRAM");
  // Lines longer than any buffer: a long deck name and a long card-type name.
  const std::string longName(3000, 'N');
  const CardTypeTable longTable = tableOf({"PR_" + longName, "PR_\x01"});
  const std::string deck(1500, 'D');
  MatchList both;
  both.count = 2;
  both.numbers[0] = 1;
  both.numbers[1] = 2;
  EXPECT_EQ(multsDiagnostic(deck + ":", 5, longTable, both),
            deck + ":5: several card types match: PR_" + longName + ", PR_☺");
  // A name that would not read as one name is quoted; the others, as the
  // documented form shows them, are not.
  struct Listed {
    std::string name;
    std::string shown;
  } listed[] = {
      {"", "\"\""},
      {"PR A", "\"PR A\""},
      {"PR,A", "\"PR,A\""},
      {"PR\"A", "\"PR\\\"A\""},
      {"PR \\A", "\"PR \\\\A\""},
      {"PR\\A", "PR\\A"},
      {"PR_\x01", "PR_☺"},
  };
  for (const Listed& l : listed) {
    const CardTypeTable quoted = tableOf({"PR_PRINT", l.name});
    EXPECT_EQ(multsDiagnostic("D:", 2, quoted, both),
              "D:2: several card types match: PR_PRINT, " + l.shown)
        << l.name;
  }
  EXPECT_EQ(reported([](DiagnosticSink& s) {
              reportInternalError(s, PaddedText("DECK:"), 40, "ASCII_LINE", "LEARN.FND");
            }),
            "DECK:40: internal error: assigned card type ASCII_LINE is not in LEARN.FND");
}

// Every byte at every place of cards of every length to 40, in pieces of
// 16 and eight and their overlapping last pieces: a card of printable ASCII
// is copied as it is, any other byte becomes its glyph.
TEST(Diagnostics, EveryByteAtEveryPlaceBecomesItsGlyph) {
  for (std::size_t length = 1; length <= 40; ++length) {
    for (std::size_t at = 0; at < length; ++at) {
      for (int b = 0; b < 256; ++b) {
        std::string card(length, 'a');
        card[at] = static_cast<char>(b);
        if (b == ' ' && at == length - 1) continue;  // trailing spaces are cut
        std::string expected = "D:1: no match: " + std::string(at, 'a');
        expected += cp437Glyph(static_cast<unsigned char>(b));
        expected += std::string(length - at - 1, 'a');
        ASSERT_EQ(noMatchDiagnostic("D:", 1, card), expected) << length << " " << at << " " << b;
      }
    }
  }
}

// Cards of the lengths where the pieces of 16 begin and end, with and
// without a byte that is not its own glyph in the shown columns or only
// past them, on line numbers of every width: each shows its first 80
// columns as glyphs, trailing spaces cut.
TEST(Diagnostics, NoMatchCardsOfEveryShapeAndLineNumbersOfEveryWidth) {
  const std::uint64_t lines[] = {1, 9, 10, 99, 100, 999999, 1000000, 99999999, 100000000,
                                 12345678901234567890u, 18446744073709551615u};
  const std::size_t lengths[] = {0, 1, 15, 16, 17, 31, 32, 33, 47, 48, 49, 79, 80, 81, 97, 98, 99, 300};
  for (const std::uint64_t line : lines) {
    for (const std::size_t length : lengths) {
      for (int bad = 0; bad < 4; ++bad) {
        std::string card(length, 'c');
        for (std::size_t i = 0; i < length; i += 7) card[i] = static_cast<char>('A' + i % 26);
        std::string shown = card.substr(0, std::min<std::size_t>(length, 80));
        if (bad == 1 && length > 0) {  // the last shown column
          card[shown.size() - 1] = '\x1b';
          shown.replace(shown.size() - 1, 1, "←");
        } else if (bad == 2 && length > 80) {  // only past the shown columns
          card[80] = '\x01';
        } else if (bad == 3 && length > 1) {  // spaces before the end are cut
          for (std::size_t i = length / 2; i < length; ++i) card[i] = ' ';
          shown = card.substr(0, length / 2).substr(0, 80);
        }
        const std::string expected = "D:" + std::to_string(line) + ": no match: " + shown;
        ASSERT_EQ(noMatchDiagnostic("D:", line, card), expected)
            << line << " " << length << " " << bad;
      }
    }
  }
}

// A list of names that outgrows the room asked for first, once with names
// shown as they are and once with names of glyphs three bytes long.
TEST(Diagnostics, SeveralMatchListsLongerThanTheFirstRoom) {
  for (const char fill : {'N', '\x01'}) {
    std::vector<std::string> names;
    std::string expected = "DECK:7: several card types match: ";
    MatchList matches;
    for (int i = 0; i < 60; ++i) {
      names.push_back("K" + std::to_string(i) + "_" + std::string(static_cast<std::size_t>(i % 13), fill));
      matches.numbers[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(i + 1);
      if (i > 0) expected += ", ";
      expected += "K" + std::to_string(i) + "_";
      for (int k = 0; k < i % 13; ++k) expected += fill == 'N' ? "N" : "☺";
    }
    matches.count = 60;
    const CardTypeTable table = tableOf(names);
    EXPECT_EQ(multsDiagnostic("DECK:", 7, table, matches), expected) << static_cast<int>(fill);
  }
}

// The same for the names of a multiple match, of every length to 40, as
// the first and as the second name: short names are tested in one word.
TEST(Diagnostics, EveryByteAtEveryPlaceOfANameBecomesItsGlyph) {
  for (std::size_t length = 1; length <= 40; ++length) {
    for (std::size_t at = 0; at < length; ++at) {
      for (const int b : {0, 1, 31, 32, 33, 126, 127, 128, 160, 255}) {
        std::string name(length, 'n');
        name[at] = static_cast<char>(b);
        std::string shown = std::string(at, 'n');
        shown += cp437Glyph(static_cast<unsigned char>(b));
        shown += std::string(length - at - 1, 'n');
        if (b == ' ') shown = "\"" + shown + "\"";
        const CardTypeTable table = tableOf({name, "N_2"});
        MatchList matches;
        matches.count = 2;
        matches.numbers[0] = 1;
        matches.numbers[1] = 2;
        ASSERT_EQ(multsDiagnostic("D:", 1, table, matches),
                  "D:1: several card types match: " + shown + ", N_2")
            << length << " " << at << " " << b;
        matches.numbers[0] = 2;
        matches.numbers[1] = 1;
        ASSERT_EQ(multsDiagnostic("D:", 1, table, matches),
                  "D:1: several card types match: N_2, " + shown)
            << length << " " << at << " " << b;
      }
    }
  }
}

TEST(Diagnostics, CountsAndNotes) {
  EXPECT_EQ(closingCount("DECK", 1234, 17), "cardtag: DECK: 1234 lines, 17 warnings");
  EXPECT_EQ(closingCount("DECK", 1, 1), "cardtag: DECK: 1 line, 1 warning");
  EXPECT_EQ(lineFeedNote("DECK", 11, 1, kCardtagName),
            "cardtag: DECK:11: 1 line holds line feeds that do not end a line (lines must end in "
            "CR LF; " + lineFeedAdvice("DECK") + ")");
  EXPECT_EQ(lineFeedNote("decks/app.dck", 1, 3999, kCardtagName),
            "cardtag: decks/app.dck:1: 3999 lines hold line feeds that do not end a line (lines "
            "must end in CR LF; " + lineFeedAdvice("decks/app.dck") + ")");

  // The note's words are the loader's (load_failure_test.cc); here, that
  // the table's note is named, and only when there is one.
  struct Case {
    std::uint32_t bytes;
    std::int32_t blockSize;
    std::string note;  // how it begins
  } cases[] = {
      {0, 0, "cardtag: LEARN.FND: 0 bytes, shorter than its 80-byte header: the table is one "},
      {1, 0, "cardtag: LEARN.FND: 1 byte, shorter than its 80-byte header: the table is one "},
      {78, 300, "cardtag: LEARN.FND: 78 bytes, shorter than its 80-byte header"},
      {80, 1, "cardtag: LEARN.FND: the name block is empty: the table is one entry "},
      {80, -7, "cardtag: LEARN.FND: the name block is empty: the table is one entry "},
      {80, 2, ""},
  };
  for (const Case& c : cases) {
    DefinitionsHeader header;
    header.bytesPresent = c.bytes;
    header.nameBlockSize = c.blockSize;
    const std::string note = definitionsNote("LEARN.FND", c.bytes, c.blockSize);
    EXPECT_EQ(note.rfind(c.note, 0), 0u) << c.bytes << " " << c.blockSize << ": " << note;
    EXPECT_EQ(note, c.note.empty() ? "" : "cardtag: LEARN.FND: " + tableLoadNote(header))
        << c.bytes << " " << c.blockSize;
  }
}

}  // namespace
}  // namespace cardtag
