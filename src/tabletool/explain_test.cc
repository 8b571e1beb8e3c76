/*
 * Runs the explain and compare subcommands, and explainDeck itself, over decks held in a fake host
 * and checks the words, the JSON, the notes and the exit status. Most tests share a fixture that
 * writes a table of 13 names and a deck of ten lines, calls the tool like a function with its
 * arguments, then reads the result through out_ and err_. JSON card strings are turned back into
 * bytes before they are compared. The last test leaves the fixture and holds explain against the
 * records cardtag itself writes for random tables and decks.
 */
#include "tabletool/explain.h"

#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>

#include "base/cp437.h"
#include "cardtable/definitions_file.h"
#include "convert/card_tag.h"
#include "fakes/fake_host.h"
#include "host/host_words.h"
#include "run/run.h"
#include "tabletool/build_table.h"
#include "tabletool/report_text.h"
#include "tabletool/table_tool.h"
#include "tabletool/tool_output.h"
#include "test_support.h"
#include "tool_run.h"

namespace cardtag {
namespace {

// A table and deck that show each reason once.  T1_TITLE stands after
// ZZ_LAST, out of key order, so the scan stops before it; no entry is
// named CI.
const std::vector<std::string> kNames = {"*",          "*_NOTE",  "*FIX",    "*FREE", "ASCII_LINE",
                                         "BLANK_LINE", "C_ALT",   "CI_CARD", "ER",    "PR_PRINT",
                                         "PR_PROGRAM", "ZZ_LAST", "T1_TITLE"};
const std::string kDeck =
    "\r\nPR 1\r\nT1 TITLE\r\nZZ\r\nCI 1\r\n* note\r\n*FREE\r\nfree text\r\n*FIX\r\nER 5\r\n";

class ExplainTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tool.write("T.FND", definitionsFileFor(kNames));
    tool.write("deck", kDeck);
  }
  // Declared before out_ and err_, which are bound to its members: members are initialised in the
  // order they are declared.
  ToolRun tool;
  const std::string& out_ = tool.out;
  const std::string& err_ = tool.err;
};

TEST_F(ExplainTest, EachReasonInWords) {
  ASSERT_EQ(tool({"explain", "T.FND", "deck"}), 0) << err_;
  EXPECT_EQ(
      out_,
      "1: tagged 006 \"BLANK_LINE\": blank in its first 80 characters | \n"
      "2: mults: key scan: matched 010 \"PR\", 011 \"PR\"; the scan stopped at entry 012 "
      "\"ZZ_LAST\": the card sorts before its key \"ZZ\"; several match and no tie rule "
      "applies | PR 1\n"
      "3: no match: key scan: no entry matched; the scan stopped at entry 012 \"ZZ_LAST\": "
      "the card sorts before its key \"ZZ\"; it never reached 013 \"T1_TITLE\", whose key "
      "the card begins with | T1 TITLE\n"
      "4: tagged 012 \"ZZ_LAST\": key scan: matched 012 \"ZZ\"; the scan ran to the end of "
      "the table | ZZ\n"
      "5: internal error: no entry named \"CI\": key scan: matched 007 \"C\", 008 \"CI\"; the "
      "scan stopped at entry 009 \"ER\": the card sorts before its key \"ER\"; several match "
      "and the card starts \"CI\": the type named \"CI\" | CI 1\n"
      "6: tagged 001 \"*\": key scan: matched 001 \"*\", 002 \"*\"; the scan stopped at entry "
      "003 \"*FIX\": the card sorts before its key \"*FIX\"; several match and the card "
      "starts \"*\", no key longer than one character: the type named \"*\" | * note\n"
      "7: tagged 004 \"*FREE\": \"*FREE\" turns free format on; key scan: matched 001 \"*\", "
      "002 \"*\", 004 \"*FREE\"; the scan stopped at entry 005 \"ASCII_LINE\": the card "
      "sorts before its key \"ASCII\"; several match and the card starts \"*\": the first "
      "matching key longer than one character, entry 004 | *FREE\n"
      "8: tagged 005 \"ASCII_LINE\": free format on since line 7 | free text\n"
      "9: tagged 003 \"*FIX\": \"*FIX\" turns free format off; key scan: matched 001 \"*\", "
      "002 \"*\", 003 \"*FIX\"; the scan stopped at entry 004 \"*FREE\": the card sorts "
      "before its key \"*FREE\"; several match and the card starts \"*\": the first matching "
      "key longer than one character, entry 003 | *FIX\n"
      "10: tagged 009 \"ER\": \"ER\" turns free format off; key scan: matched 009 \"ER\"; "
      "the scan stopped at entry 010 \"PR_PRINT\": the card sorts before its key \"PR\" | "
      "ER 5\n");
}

TEST_F(ExplainTest, WarningsLinesAndSummary) {
  ASSERT_EQ(tool({"explain", "--warnings", "T.FND", "deck"}), 0) << err_;
  EXPECT_EQ(out_.substr(0, 3), "2: ");
  EXPECT_NE(out_.find("\n3: no match"), std::string::npos) << out_;
  EXPECT_NE(out_.find("\n5: internal error"), std::string::npos) << out_;
  EXPECT_EQ(std::count(out_.begin(), out_.end(), '\n'), 3) << out_;

  // Free format is carried across the lines that are not shown.
  ASSERT_EQ(tool({"explain", "T.FND", "deck", "8", "3", "8"}), 0) << err_;
  EXPECT_EQ(out_.substr(0, 12), "3: no match:");
  EXPECT_NE(out_.find("\n8: tagged 005 \"ASCII_LINE\": free format on since line 7 |"),
            std::string::npos)
      << out_;
  EXPECT_EQ(std::count(out_.begin(), out_.end(), '\n'), 2) << out_;

  ASSERT_EQ(tool({"explain", "--summary", "T.FND", "deck"}), 0) << err_;
  EXPECT_EQ(out_.substr(0, 20), "         1  001 \"*\"\n");
  EXPECT_NE(out_.find("         0  002 \"*_NOTE\"\n"), std::string::npos);
  // The internal error is counted in the total of its kind and again under the missing name, so
  // the column adds up to 11 for ten cards.
  EXPECT_NE(out_.find("         1  012 \"ZZ_LAST\"\n         0  013 \"T1_TITLE\"\n"
                      "         1  no match\n         1  mults\n         1  internal error\n"
                      "         1  internal error: no entry named \"CI\"\n"),
            std::string::npos)
      << out_;
}

TEST_F(ExplainTest, RefusalsExitTwo) {
  tool.write("empty", "");
  // Two kinds of refusal: arguments that make no sense, where the message names the subcommand,
  // and trouble with a file, where it names the file. Given two operands, compare takes both as
  // tables, hence its missing DECK.
  struct Case {
    std::vector<std::string> args;
    std::string err;  // the first line; a usage error's is followed by the usage
  } cases[] = {
      {{"explain", "T.FND"}, "cardtag-table: explain: missing DECK"},
      {{"explain", "--warnings", "--summary", "T.FND", "deck"},
       "cardtag-table: explain: --warnings and --summary cannot be given together"},
      {{"explain", "--all", "T.FND", "deck"}, "cardtag-table: explain: unknown option \"--all\""},
      {{"explain", "T.FND", "--json", "deck"},
       "cardtag-table: explain: option \"--json\" after TABLE: options come first"},
      {{"explain", "T.FND", "deck", "0"},
       "cardtag-table: explain: line number 0: lines count from 1"},
      {{"explain", "T.FND", "deck", "2x"}, "cardtag-table: explain: \"2x\" is not a line number"},
      {{"explain", "T.FND", "deck", "abc"},
       "cardtag-table: explain: \"abc\" is not a line number"},
      {{"compare", "T.FND", "deck"}, "cardtag-table: compare: missing DECK"},
      {{"compare", "T.FND", "T.FND", "deck", "x"},
       "cardtag-table: compare: extra operand \"x\""},
      {{"explain", "T.FND", "deck", "3", "11"},
       "cardtag-table: deck: no line 11: the deck has 10 lines"},
      {{"explain", "T.FND", "empty"},
       "cardtag-table: empty: the deck is empty: cardtag ends with "
           "code 62 (Input past end of file)"},
      {{"explain", "T.FND", "none"}, "cardtag-table: none: not found"},
      {{"compare", "T.FND", "NEW.FND", "deck"}, "cardtag-table: NEW.FND: not found"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(tool(c.args), 2) << c.err;
    EXPECT_EQ(err_.rfind(c.err, 0), 0u) << err_;
    const bool usage = c.err.find(": " + c.args[0] + ": ") != std::string::npos;
    EXPECT_EQ(err_.find("\nusage: cardtag-table ") != std::string::npos, usage) << err_;
  }
}

// Lines that hold line feeds get cardtag's note, naming the first of
// them, from both subcommands that read a deck; so do only the lines read.
TEST_F(ExplainTest, LineFeedsInsideLinesGetCardtagsNote) {
  tool.write("lf", "ZZ\r\nCI 1\nCI 2\r\nPR 1\nX\r\n");
  tool.fake.files.hostNames["lf"] = "decks/lf.dck";
  const std::string note =
      "cardtag-table: decks/lf.dck:2: 2 lines hold line feeds that do not end a line (lines "
      "must end in CR LF; " +
      lineFeedAdvice("decks/lf.dck") + ")\n";
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string err;
  } cases[] = {
      {{"explain", "T.FND", "lf"}, 0, note},
      {{"explain", "--summary", "T.FND", "lf"}, 0, note},
      {{"compare", "T.FND", "T.FND", "lf"}, 0, note},
      {{"explain", "T.FND", "lf", "1"}, 0, ""},
      {{"explain", "T.FND", "deck"}, 0, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(tool(c.args), c.status) << c.args[1];
    EXPECT_EQ(err_, c.err) << c.args[1] << " " << c.args.back();
  }
}

// A report longer than a block leaves for standard output as it grows,
// so memory stays bounded whatever the deck's length, and what leaves is
// the whole report.
TEST_F(ExplainTest, ReportsLeaveAsTheyGrow) {
  std::string deck;
  for (int i = 0; i < 2000; ++i) deck += "T1 TITLE\r\n";
  tool.write("deck", deck);
  for (const std::vector<std::string>& args : {std::vector<std::string>{"explain", "T.FND", "deck"},
                                               {"compare", "T.FND", "NEW.FND", "deck"}}) {
    std::vector<std::string> sorted = kNames;
    std::swap(sorted[11], sorted[12]);
    tool.write("NEW.FND", definitionsFileFor(sorted));
    // Counts from zero for this run, so that shows of the run before cannot satisfy the check
    // below.
    tool.fake.display.shows = 0;
    ASSERT_EQ(tool(args), args[0] == "explain" ? 0 : 1) << err_;
    EXPECT_GT(tool.fake.display.shows, 1) << args[0];
    EXPECT_GT(out_.size(), 64u * 1024) << args[0];
    // compare adds two lines to the 2000: the one pair of outcomes with its count, and the closing
    // line of how many cards differ.
    EXPECT_EQ(std::count(out_.begin(), out_.end(), '\n'), args[0] == "explain" ? 2000 : 2002)
        << args[0];
  }
}

// A table pair that differs only in the order of two entries: the early
// stop now keeps T1 cards from T1_TITLE, and ZZ_LAST changes its number.
TEST_F(ExplainTest, CompareShowsTheCardsAnOrderChangeMoves) {
  std::vector<std::string> sorted = kNames;
  std::swap(sorted[11], sorted[12]);
  tool.write("NEW.FND", definitionsFileFor(sorted));
  // PR 1 is mults under both tables, though its scan now stops at T1_TITLE instead of ZZ_LAST.
  // Where a scan stopped is no difference, so 2 cards are reported and not 3. Status 1 says that
  // cards differ.
  EXPECT_EQ(tool({"compare", "T.FND", "NEW.FND", "deck"}), 1) << err_;
  EXPECT_EQ(out_,
            "3: no match -> tagged 012 \"T1_TITLE\" | T1 TITLE\n"
            "4: tagged 012 \"ZZ_LAST\" -> tagged 013 \"ZZ_LAST\" | ZZ\n"
            "         1  no match -> tagged 012 \"T1_TITLE\"\n"
            "         1  tagged 012 \"ZZ_LAST\" -> tagged 013 \"ZZ_LAST\"\n"
            "2 of 10 cards differ\n");
  EXPECT_EQ(tool({"compare", "NEW.FND", "NEW.FND", "deck"}), 0) << err_;
  EXPECT_EQ(out_, "0 of 10 cards differ\n");
}

// The byte each character of a JSON card string stands for.
std::string backToBytes(const std::string& utf8) {
  // Turns cp437Glyph round for the upper half of the code page. Bytes below 128 need no entry,
  // since the JSON text carries them as the characters of the same code.
  std::map<std::string, char> byGlyph;
  for (int b = 128; b < 256; ++b)
    byGlyph[std::string(cp437Glyph(static_cast<unsigned char>(b)))] = static_cast<char>(b);
  std::string bytes;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    // The lead byte tells how long the UTF-8 character is: 0xC3 is below 0xE0, so C3 87 is taken
    // as two bytes and looked up as byte 128.
    const std::size_t n = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    const std::string glyph = utf8.substr(i, n);
    // at throws on a character that is no glyph of the upper half, so a wrong one fails the test
    // instead of turning into a zero byte.
    bytes += n == 1 ? glyph[0] : byGlyph.at(glyph);
    i += n;
  }
  return bytes;
}

TEST(JsonText, EveryByteDecodesToValidUtf8) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  std::string text;
  appendJsonString(text, all);
  const std::string decoded = nlohmann::json::parse(text).get<std::string>();
  EXPECT_EQ(backToBytes(decoded), all);
  EXPECT_EQ(decoded.substr(0, 3), std::string("\0\x01\x02", 3));
  // Starts at 1 to skip the opening quote; two escapes of six characters make 12.
  EXPECT_EQ(text.substr(1, 12), "\\u0000\\u0001");
  EXPECT_NE(text.find("\\u001f !\\\"#"), std::string::npos) << text.substr(0, 200);
  EXPECT_NE(text.find("}~\\u007f\xc3\x87"), std::string::npos);  // 127, then 128 as Ç
}

TEST_F(ExplainTest, JsonCardsReadBackByAParser) {
  // Every byte the reader hands on: all but NUL (dropped), CR (a line end)
  // and Ctrl-Z (the end of the data), in cards of 64.
  std::string bytes;
  // 253 bytes are left, which makes three cards of 64 and one of 61.
  for (int b = 1; b < 256; ++b) {
    if (b != '\r' && b != 26) bytes += static_cast<char>(b);
  }
  std::string deck;
  std::vector<std::string> cards;
  for (std::size_t i = 0; i < bytes.size(); i += 64) {
    cards.push_back(bytes.substr(i, 64));
    // No key in kNames begins with Q, so each of these cards is a no-match whatever bytes follow,
    // the line feed included.
    deck += "Q" + cards.back() + "\r\n";
  }
  deck += "CI 1\r\n";
  tool.write("deck", deck);
  ASSERT_EQ(tool({"explain", "--json", "T.FND", "deck"}), 0) << err_;
  std::istringstream lines(out_);
  std::string line;
  std::vector<nlohmann::json> objects;
  while (std::getline(lines, line)) objects.push_back(nlohmann::json::parse(line));
  ASSERT_EQ(objects.size(), cards.size() + 1);
  for (std::size_t i = 0; i < cards.size(); ++i) {
    EXPECT_EQ(objects[i]["line"], i + 1);
    EXPECT_EQ(objects[i]["outcome"], "no-match");
    EXPECT_EQ(objects[i]["number"], 0);
    EXPECT_TRUE(objects[i]["type"].is_null());
    EXPECT_EQ(backToBytes(objects[i]["card"].get<std::string>()), "Q" + cards[i]);
  }
  const nlohmann::json& ci = objects.back();
  EXPECT_EQ(ci["outcome"], "internal-error");
  // C_ALT has the key C and CI_CARD the key CI, so both match; the rule for CI then asks for a
  // type named exactly CI, which kNames leaves out.
  EXPECT_EQ(ci["matches"], nlohmann::json::array({7, 8}));
  EXPECT_EQ(ci["rule"], "ci");
  EXPECT_EQ(ci["stoppedBy"], 9);
  EXPECT_EQ(ci["assignedName"], "CI");
  // An empty array, not null: T1_TITLE lies past the stop, but the card does not begin with its
  // key.
  EXPECT_EQ(ci["unreached"], nlohmann::json::array());

  tool.write("deck", kDeck);
  ASSERT_EQ(tool({"explain", "--json", "T.FND", "deck", "8", "10"}), 0) << err_;
  const std::size_t split = out_.find('\n') + 1;
  const nlohmann::json ascii = nlohmann::json::parse(out_.substr(0, split));
  const nlohmann::json er = nlohmann::json::parse(out_.substr(split));
  EXPECT_EQ(ascii["type"], "ASCII_LINE");
  EXPECT_EQ(ascii["number"], 5);
  EXPECT_EQ(ascii["freeFormatSince"], 7);
  EXPECT_EQ(er["switch"], "ER");
  EXPECT_EQ(er["stoppedBy"], 10);
  EXPECT_TRUE(er["freeFormatSince"].is_null());

  ASSERT_EQ(tool({"explain", "--summary", "--json", "T.FND", "deck"}), 0) << err_;
  const nlohmann::json summary = nlohmann::json::parse(out_);
  EXPECT_EQ(summary["types"].size(), kNames.size());
  EXPECT_EQ(summary["types"][11]["count"], 1);
  EXPECT_EQ(summary["mults"], 1);
  EXPECT_EQ(summary["internal-error"]["CI"], 1);
}

// Whatever the table and the deck, explain's outcome and type for every
// card are what cardtag writes into the .LRN file.
TEST(ExplainAgreesWithCardtag, RandomTablesAndDecks) {
  // The fixed seed brings a failing round back on the next run.
  std::mt19937 rng(1222);
  // Pieces that begin one another, such as A and AB or C and CI, make cards match several keys; _X
  // puts an underscore into a name, which ends its key; *FREE and *FIX switch free format.
  const std::vector<std::string> pieces = {"*",  "*FREE", "*FIX", "CI", "C",    "ER", "A",
                                           "AB", "B",     "_X",   " ",  "\x80", "\n"};
  const std::vector<std::string> assigned = assignedNamesSorted();
  auto text = [&](std::size_t most) {
    std::string t;
    for (std::size_t n = rng() % (most + 1); n > 0; --n) t += pieces[rng() % pieces.size()];
    return t;
  };
  for (int round = 0; round < 300; ++round) {
    std::vector<std::string> names;
    for (std::size_t n = 1 + rng() % 10; n > 0; --n) names.push_back(text(2));
    for (const std::string& a : assigned) {
      // Each assigned name is left out one time in four, so that cards whose type is missing from
      // the table turn up too.
      if (rng() % 4 != 0) names.insert(names.begin() + rng() % (names.size() + 1), a);
    }
    // Odd rounds keep the drawn order, so a scan may stop before an entry that would match, as
    // with T1_TITLE above.
    if (round % 2 == 0) sortByKey(names);
    std::string deck;
    for (std::size_t n = 1 + rng() % 30; n > 0; --n) {
      std::string card = text(4);
      // Up to 119 blanks or x's carry some cards past column 80, into the columns where a tag
      // goes.
      if (rng() % 8 == 0) card += std::string(rng() % 120, rng() % 2 ? ' ' : 'x');
      if (rng() % 20 == 0) card += '\0';
      deck += card + (rng() % 5 == 0 ? "\r" : "\r\n");
    }
    // Ctrl-Z ends the data, so AFTER must show up in neither output. The literal is in two parts
    // because A is a hex digit and would be read as part of the escape.
    if (rng() % 10 == 0)
      deck +=
          "\x1a"
          "AFTER";
    const std::string where =
        "round " + std::to_string(round) + " deck " + testing::PrintToString(deck);

    FakeHost fake;
    fake.files.files["LEARN.FND"] = definitionsFileFor(names);
    fake.files.files["DECK"] = deck;
    ASSERT_EQ(runProgram(fake.host, {"deck", "out"}), 0) << where;
    const std::string lrn = fake.files.files["OUT.LRN"];

    const CardTypeTable table = tableOf(names);
    std::unique_ptr<InputFile> file;
    ASSERT_EQ(fake.files.openInput("DECK", file), kOk);
    ToolOutput out{fake.display, {}};
    std::uint64_t cards = 0;
    ExplainOptions options;
    options.json = true;
    LineFeedLines lineFeeds;
    ASSERT_EQ(explainDeck(table, *file, options, out, cards, lineFeeds), kOk) << where;
    const std::string& report = fake.display.text;
    ASSERT_EQ(lrn.size(), cards * 100) << where;

    std::istringstream lines(report);
    std::string line;
    for (std::uint64_t k = 0; std::getline(lines, line); ++k) {
      const nlohmann::json card = nlohmann::json::parse(line);
      // Each card has a record of 100 bytes, with the tag in columns 81 to 98: for the third card,
      // k is 2 and the 18 bytes start at 280.
      std::string tag = lrn.substr(k * 100 + 80, 18);
      if (card["outcome"] == "tagged") {
        const int n = card["number"];
        // Entry numbers count from 1 and names from 0, hence n - 1. The tag is built from the
        // drawn name, not from the name in the report, which is checked on its own below.
        const CardTag expected = buildCardTag(n, names[static_cast<std::size_t>(n - 1)]);
        EXPECT_EQ(tag, std::string(expected.begin(), expected.end())) << where << " line " << k + 1;
        EXPECT_EQ(backToBytes(card["type"].get<std::string>()),
                  names[static_cast<std::size_t>(n - 1)]);
      } else {
        // A card without a type keeps its own text in the tag columns. The image is padded or cut
        // to the card's width first, so that those columns exist for a short card too.
        std::string image = backToBytes(card["card"].get<std::string>());
        image.resize(kCardWidth, ' ');
        EXPECT_EQ(tag, image.substr(80, 18)) << where << " line " << k + 1;
      }
    }
  }
}

}  // namespace
}  // namespace cardtag
