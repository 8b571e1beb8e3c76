#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>

#include "cardtable/definitions_file.h"
#include "fakes/fake_host.h"
#include "run/run.h"
#include "tabletool/report_html.h"
#include "tool_run.h"

namespace cardtag {
namespace {

// Each outcome once: a blank card with no BLANK_LINE (an internal error),
// two entries of one key (mults), a card no key begins (no match).
const std::vector<std::string> kNames = {"*",  "*FIX",     "*FREE",      "ASCII_LINE", "CI",
                                         "DA_DATA", "ER", "PR_PRINT", "PR_PROGRAM", "T1_TITLE"};
const std::string kDeck =
    "T1 TITLE\r\nDA 1\r\nPR 55\r\nDA 2\r\n\r\nDA 3\r\nZZ 9\r\nDA 4\r\n*FREE\r\nfree\r\nER\r\n";
const std::set<std::uint64_t> kWarned = {3, 5, 7};

std::string unescaped(std::string text) {
  const std::pair<std::string, std::string> refs[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&amp;", "&"}};
  for (const auto& [ref, ch] : refs) {
    for (std::size_t at = text.find(ref); at != std::string::npos; at = text.find(ref, at + 1))
      text.replace(at, ref.size(), ch);
  }
  return text;
}

// The text of the element whose start tag holds `id="ID"`, up to its first
// tag; npos-empty when there is none.
std::string textOf(const std::string& page, const std::string& id, bool* found = nullptr) {
  const std::size_t at = page.find(" id=\"" + id + "\"");
  if (found != nullptr) *found = at != std::string::npos;
  if (at == std::string::npos) return "";
  const std::size_t start = page.find('>', at) + 1;
  return unescaped(page.substr(start, page.find('<', start) - start));
}

// The cells of the row whose start tag holds `id="ID"`, as text.
std::vector<std::string> cellsOf(const std::string& page, const std::string& id) {
  std::vector<std::string> cells;
  const std::size_t at = page.find("<tr id=\"" + id + "\"");
  if (at == std::string::npos) return cells;
  const std::string row = page.substr(at, page.find("</tr>", at) - at);
  for (std::size_t cell = row.find("<td"); cell != std::string::npos;
       cell = row.find("<td", cell + 1)) {
    std::string text;
    bool inTag = false;
    for (std::size_t i = row.find('>', cell) + 1; i < row.size(); ++i) {
      if (row.compare(i, 5, "</td>") == 0) break;
      if (row[i] == '<') inTag = true;
      if (!inTag) text += row[i];
      if (row[i] == '>') inTag = false;
    }
    cells.push_back(unescaped(text));
  }
  return cells;
}

std::set<std::uint64_t> shownLines(const std::string& page) {
  std::set<std::uint64_t> lines;
  const std::string mark = "<tr id=\"L";
  for (std::size_t at = page.find(mark); at != std::string::npos; at = page.find(mark, at + 1))
    lines.insert(std::stoull(page.substr(at + mark.size())));
  return lines;
}

std::size_t occurrences(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++n;
  return n;
}

class ReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tool.write("T.FND", definitionsFileFor(kNames));
    tool.write("DECK", kDeck);
  }
  ToolRun tool;
  const std::string& out_ = tool.out;
  const std::string& err_ = tool.err;
};

// The head, the chart's table and the list of unused types hold exactly
// the counts of explain --summary, read back line by line.
TEST_F(ReportTest, ThePageCountsAreExplainsSummary) {
  ASSERT_EQ(tool({"explain", "--summary", "T.FND", "DECK"}), 0) << err_;
  const std::string summary = out_;
  ASSERT_EQ(tool({"report", "T.FND", "DECK"}), 0) << err_;
  const std::string page = out_;
  std::istringstream lines(summary);
  std::string line;
  int number = 0;
  std::uint64_t tagged = 0;
  while (std::getline(lines, line) && number < static_cast<int>(kNames.size())) {
    const std::uint64_t count = std::stoull(line);
    tagged += count;
    const std::string id = std::to_string(++number);
    const std::vector<std::string> row = cellsOf(page, "count-t" + id);
    bool unused = false;
    textOf(page, "unused-" + id, &unused);
    if (count == 0) {
      EXPECT_TRUE(row.empty() && unused) << line;
    } else {
      ASSERT_EQ(row.size(), 3u) << line;
      EXPECT_EQ(row[2], std::to_string(count)) << line;
      EXPECT_EQ("\"" + row[1] + "\"", line.substr(line.find('"'))) << line;
      EXPECT_FALSE(unused) << line;
      EXPECT_NE(page.find("<g class=\"bar\" id=\"bar-t" + id + "\">"), std::string::npos) << line;
    }
  }
  EXPECT_EQ(textOf(page, "tagged"), std::to_string(tagged));
  EXPECT_EQ(textOf(page, "lines"), "11");
  const std::pair<std::string, std::string> kinds[] = {
      {"no-match", "no match"}, {"mults", "mults"}, {"internal-error", "internal error"}};
  for (const auto& [id, words] : kinds) {
    const std::size_t at = summary.find("  " + words + "\n");
    ASSERT_NE(at, std::string::npos) << words;
    const std::string count = std::to_string(std::stoull(summary.substr(at - 10, 10)));
    EXPECT_EQ(textOf(page, id), count) << words;
    EXPECT_EQ(cellsOf(page, "count-" + id).at(2), count) << words;
  }
  EXPECT_EQ(cellsOf(page, "count-internal-error-1").at(1),
            "internal error: no entry named BLANK_LINE");
}

// Every warning, with explain's words for it (the same line once put
// together), links to its card's row; the deck view shows the first N
// cards and every warned one, and says how many it leaves out.
TEST_F(ReportTest, WarningsLinkToTheirCardsInExplainsWords) {
  ASSERT_EQ(tool({"explain", "--warnings", "T.FND", "DECK"}), 0) << err_;
  const std::string explained = out_;
  ASSERT_EQ(tool({"report", "--cards", "2", "T.FND", "DECK"}), 0) << err_;
  std::string rebuilt;
  for (std::uint64_t line : kWarned) {
    const std::string n = std::to_string(line);
    const std::vector<std::string> row = cellsOf(out_, "W" + n);
    ASSERT_EQ(row.size(), 4u) << n;
    EXPECT_EQ(row[0], n);
    rebuilt += n + ": " + row[1] + ": " + row[3] + " | " + row[2] + "\n";
    EXPECT_NE(out_.find("<a href=\"#L" + n + "\">" + n + "</a>"), std::string::npos) << n;
  }
  EXPECT_EQ(rebuilt, explained);
  EXPECT_EQ(occurrences(out_, "<tr id=\"W"), kWarned.size());
}

TEST_F(ReportTest, TheDeckViewShowsTheFirstCardsAndEveryWarnedOne) {
  struct Case {
    std::string cards;
    std::set<std::uint64_t> shown;
    std::string note;  // the start of the note on what is left out
  } cases[] = {
      {"0", {3, 5, 7}, "8 of 11 cards are left out: shown are the first 0 "},
      {"4", {1, 2, 3, 4, 5, 7}, "5 of 11 cards are left out: shown are the first 4 "},
      {"11", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, "Every card is shown,"},
      {"1000000", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, "Every card is shown,"},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(tool({"report", "--cards", c.cards, "T.FND", "DECK"}), 0) << err_;
    EXPECT_EQ(shownLines(out_), c.shown) << c.cards;
    EXPECT_EQ(textOf(out_, "shown").rfind(c.note, 0), 0u) << c.cards << ": " << textOf(out_, "shown");
    // Each run of cards left out stands as one row.
    std::size_t gaps = 0;
    std::uint64_t next = 1;
    for (std::uint64_t line : c.shown) {
      gaps += line > next;
      next = line + 1;
    }
    gaps += next <= 11;
    EXPECT_EQ(occurrences(out_, "<tr class=\"gap\">"), gaps) << c.cards;
  }
  ASSERT_EQ(tool({"report", "T.FND", "DECK"}), 0) << err_;
  // A tagged card's tag is columns 81 to 98 of its line in the .LRN.
  EXPECT_EQ(cellsOf(out_, "L1").at(1), "T1_TITLE       010");
  EXPECT_EQ(cellsOf(out_, "L3").at(1), "mults");
  EXPECT_NE(out_.find("<tr id=\"L3\" class=\"card warned\" data-type=\"mults\">"),
            std::string::npos);
}

// Each byte as the console shows it, and nothing HTML reads as markup.
TEST(ReportHtml, EveryByteIsItsGlyphEscapedForHtml) {
  struct Case {
    std::string bytes, html;
  } cases[] = {
      {"<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;"},
      {"</table>", "&lt;/table&gt;"},
      {"&amp; \"q\" 'a'", "&amp;amp; &quot;q&quot; 'a'"},
      {"\x1b[31m", "\xE2\x86\x90[31m"},
      {std::string("\0\x01\x7f", 3), " \xE2\x98\xBA\xE2\x8C\x82"},
      {"\x80\x9b\xdb\xff", "\xC3\x87\xC2\xA2\xE2\x96\x88\xC2\xA0"},
      {"A  ", "A"},
  };
  for (const Case& c : cases) {
    std::string out;
    appendGlyphsHtml(out, c.bytes);
    EXPECT_EQ(out, c.html) << c.bytes;
  }
  std::string kept;
  appendGlyphsHtml(kept, "A  ", false);
  EXPECT_EQ(kept, "A  ");
}

// A deck and a table whose bytes are markup: the page's own elements are
// all there is, and the bytes are shown as text.
TEST_F(ReportTest, MarkupInTheDeckOrTheTableStaysText) {
  tool.write("H.FND", definitionsFileFor({"&_AMP", "<b>_BOLD", "ZZ\"_Q"}));
  tool.write("H", "<b>bold</b>\r\n<script>alert(1)</script>\r\n</table></tr>\r\n&amp;\r\nZZ\"\r\n");
  ASSERT_EQ(tool({"report", "H.FND", "H"}), 0) << err_;
  EXPECT_EQ(occurrences(out_, "<script"), 1u);
  EXPECT_EQ(occurrences(out_, "<b>"), 0u);
  EXPECT_EQ(occurrences(out_, "<table"), occurrences(out_, "</table>"));
  EXPECT_EQ(occurrences(out_, "<tr"), occurrences(out_, "</tr>"));
  EXPECT_EQ(cellsOf(out_, "L1").at(0), "<b>bold</b>");
  EXPECT_EQ(cellsOf(out_, "L1").at(1), "<b>_BOLD       002");
  EXPECT_EQ(cellsOf(out_, "L2").at(0), "<script>alert(1)</script>");
  EXPECT_EQ(cellsOf(out_, "L3").at(0), "</table></tr>");
  EXPECT_EQ(cellsOf(out_, "L4").at(0), "&amp;");
  EXPECT_EQ(cellsOf(out_, "L4").at(1), "&_AMP          001");
  EXPECT_EQ(cellsOf(out_, "L5").at(1), "ZZ\"_Q          003");
  EXPECT_EQ(cellsOf(out_, "count-t2").at(1), "<b>_BOLD");
}

TEST_F(ReportTest, UsageErrorsNameTheWord) {
  struct Case {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"report", "T.FND"}, "cardtag-table: report: missing DECK"},
      {{"report", "--compare", "T.FND", "DECK"}, "cardtag-table: report: missing DECK"},
      {{"report", "--compare", "T.FND"}, "cardtag-table: report: missing NEW"},
      {{"report", "T.FND", "T.FND", "DECK"}, "cardtag-table: report: extra operand \"DECK\""},
      {{"report", "--cards", "x", "T.FND", "DECK"},
       "cardtag-table: report: --cards takes a number from 0 to 1000000, not \"x\""},
      {{"report", "--cards", "1000001", "T.FND", "DECK"},
       "cardtag-table: report: --cards takes a number from 0 to 1000000, not \"1000001\""},
      {{"report", "--cards", "-1", "T.FND", "DECK"},
       "cardtag-table: report: --cards takes a number from 0 to 1000000, not \"-1\""},
      {{"report", "--cards", "", "T.FND", "DECK"},
       "cardtag-table: report: --cards takes a number from 0 to 1000000, not \"\""},
      {{"report", "T.FND", "DECK", "-o"}, "cardtag-table: report: option \"-o\" after TABLE: "
                                          "options come first"},
      {{"report", "T.FND", "--compare", "T.FND", "DECK"},
       "cardtag-table: report: option \"--compare\" after TABLE: options come first"},
      {{"report", "-o"}, "cardtag-table: report: option \"-o\" needs a value"},
      {{"report", "--all", "T.FND", "DECK"}, "cardtag-table: report: unknown option \"--all\""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(tool(c.args), 2) << c.err;
    EXPECT_EQ(err_.substr(0, err_.find('\n')), c.err);
    EXPECT_NE(err_.find("\nusage: cardtag-table "), std::string::npos) << err_;
    EXPECT_EQ(out_, "") << c.err;
  }
  // The last -o and --cards given count, and -- ends the options.
  tool.write("--deck", kDeck);
  EXPECT_EQ(tool({"report", "-o", "A.HTM", "--cards", "1", "-o", "B.HTM", "T.FND", "--", "--deck"}),
            0)
      << err_;
  EXPECT_FALSE(tool.exists("A.HTM"));
  EXPECT_EQ(shownLines(tool.read("B.HTM")), (std::set<std::uint64_t>{1, 3, 5, 7}));
}

// What explain refuses, report refuses in the same words, writing no page.
TEST_F(ReportTest, RefusalsAreExplainsAndWriteNoPage) {
  tool.write("EMPTY", "");
  tool.write("SHORT.FND", std::string(40, '\0'));
  tool.fake.files.failures["read DECK"] = Failure(75);
  struct Case {
    std::string table, deck;
  } cases[] = {{"NONE.FND", "EMPTY"}, {"T.FND", "EMPTY"}, {"T.FND", "NONE"},
               {"SHORT.FND", "EMPTY"}, {"T.FND", "DECK"}};
  for (const Case& c : cases) {
    const int status = tool({"explain", c.table, c.deck});
    const std::string err = err_;
    EXPECT_EQ(status, 2) << c.table << " " << c.deck;
    for (const std::vector<std::string>& report :
         {std::vector<std::string>{"report", c.table, c.deck},
          {"report", "-o", "PAGE.HTM", c.table, c.deck},
          {"report", "--compare", "T.FND", c.table, c.deck}}) {
      EXPECT_EQ(tool(report), 2) << c.table << " " << c.deck;
      EXPECT_EQ(err_, err);
      EXPECT_EQ(out_, "");
      EXPECT_FALSE(tool.exists("PAGE.HTM"));
    }
  }
}

// -o writes the page that standard output would get, to a file written
// beside it and renamed; never to a file the report reads.
TEST_F(ReportTest, TheOutputFileIsThePageAndNeverAFileItReads) {
  ASSERT_EQ(tool({"report", "T.FND", "DECK"}), 0) << err_;
  const std::string page = out_;
  ASSERT_EQ(tool({"report", "-o", "PAGE.HTM", "T.FND", "DECK"}), 0) << err_;
  EXPECT_EQ(out_, "");
  EXPECT_EQ(tool.read("PAGE.HTM"), page);
  EXPECT_EQ(tool.fake.files.count("replace PAGE.HTM"), 1);

  tool.write("NEW.FND", definitionsFileFor(kNames));
  tool.write("LINK", kDeck);
  tool.fake.files.sameFile["LINK"] = "DECK";
  tool.write("TLINK", tool.read("NEW.FND"));
  tool.fake.files.sameFile["TLINK"] = "NEW.FND";
  struct Case {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"report", "-o", "DECK", "T.FND", "DECK"}, "cardtag-table: DECK: the output file is the deck"},
      {{"report", "-o", "LINK", "T.FND", "DECK"}, "cardtag-table: LINK: the output file is the deck"},
      {{"report", "-o", "T.FND", "T.FND", "DECK"},
       "cardtag-table: T.FND: the output file is a table the report reads"},
      {{"report", "-o", "TLINK", "--compare", "T.FND", "NEW.FND", "DECK"},
       "cardtag-table: TLINK: the output file is a table the report reads"},
  };
  for (const Case& c : cases) {
    const int replaced = tool.fake.files.count("replace " + c.args[2]);
    EXPECT_EQ(tool(c.args), 2) << c.err;
    EXPECT_EQ(err_, c.err + "\n");
    EXPECT_EQ(tool.fake.files.count("replace " + c.args[2]), replaced) << c.err;
  }
  EXPECT_EQ(tool.read("DECK"), kDeck);

  tool.fake.files.failures["replace PAGE.HTM"] = Failure(61);
  EXPECT_EQ(tool({"report", "-o", "PAGE.HTM", "T.FND", "DECK"}), 2);
  EXPECT_EQ(err_.rfind("cardtag-table: PAGE.HTM: ", 0), 0u) << err_;
  EXPECT_EQ(tool.read("PAGE.HTM"), page);
}

// The page is written beside FILE and takes its name only whole, as
// build's table: a stop or a refused write leaves the old file and
// nothing beside it, and a stop ends with its status and line.
TEST_F(ReportTest, APageLeavesTheOldFileOrAllOfTheNewOne) {
  std::string deck;
  for (int i = 0; i < 2000; ++i) deck += "DA " + std::to_string(i) + "\r\n";
  ASSERT_EQ(tool({"report", "T.FND", "DECK"}), 0);
  const std::string smallPage = out_;
  struct Case {
    std::string label;
    std::string stopAfter;  // the operation after which a stop is pending
    std::string fails;      // the operation that fails, with code 61
    int status;
    std::string err;
    bool replaced;
  } cases[] = {
      {"a stop while the page is written", "write beside PAGE.HTM", "", 143,
       "cardtag-table: stopped by SIGTERM", false},
      {"a stop once the page took its name", "commit PAGE.HTM", "", 0, "", true},
      {"a refused write", "", "write beside PAGE.HTM", 2, "cardtag-table: PAGE.HTM: disk full",
       false},
      {"a refused commit", "", "commit PAGE.HTM", 2, "cardtag-table: PAGE.HTM: disk full", false},
  };
  for (const Case& c : cases) {
    for (const std::string& cards : {kDeck, deck}) {
      ToolRun run;
      run.write("T.FND", definitionsFileFor(kNames));
      run.write("DECK", cards);
      run.write("PAGE.HTM", "old page");
      FakeFileSystem& files = run.fake.files;
      run.fake.keyboard.fromKeyboard = false;
      run.fake.keyboard.exitStatus = 143;
      if (!c.stopAfter.empty()) run.fake.keyboard.breakWhen = breakAfter(files, c.stopAfter);
      if (!c.fails.empty()) files.failures[c.fails] = kDiskFull.because(HostReason::diskFull);
      const std::string label = c.label + (cards == kDeck ? ", one block" : ", many blocks");
      EXPECT_EQ(run({"report", "-o", "PAGE.HTM", "T.FND", "DECK"}), c.status) << label;
      EXPECT_EQ(run.err, c.err.empty() ? "" : c.err + "\n") << label;
      EXPECT_EQ(run.read("PAGE.HTM") == "old page", !c.replaced) << label;
      if (c.replaced && cards == kDeck) {
        EXPECT_EQ(run.read("PAGE.HTM"), smallPage) << label;
      }
      // A page of many blocks leaves as it is made, not held whole.
      if (c.replaced && cards != kDeck) {
        EXPECT_GT(files.count("write beside PAGE.HTM"), 1) << label;
      }
      EXPECT_TRUE(files.beside.empty()) << label;
      EXPECT_EQ(run.out, "") << label;
    }
  }
}

// The compare page counts what compare counts, shows the cards that
// change (at most --cards of them) and exits as compare does.
TEST_F(ReportTest, TheComparePageTellsWhatCompareTells) {
  std::vector<std::string> renamed = kNames;
  renamed[9] = "T1_HEADING";  // T1 cards change their type's name
  renamed.push_back("ZZ_LAST");  // and ZZ cards find a type
  tool.write("NEW.FND", definitionsFileFor(renamed));
  ASSERT_EQ(tool({"compare", "T.FND", "NEW.FND", "DECK"}), 1) << err_;
  EXPECT_NE(out_.find("2 of 11 cards differ"), std::string::npos) << out_;
  ASSERT_EQ(tool({"report", "--compare", "T.FND", "NEW.FND", "DECK"}), 1) << err_;
  EXPECT_EQ(textOf(out_, "changed"), "2");
  EXPECT_EQ(textOf(out_, "unchanged"), "9");
  EXPECT_EQ(shownLines(out_), (std::set<std::uint64_t>{1, 7}));
  EXPECT_EQ(cellsOf(out_, "count-pair-1"),
            (std::vector<std::string>{"no match", "tagged 011 \"ZZ_LAST\"", "1"}));
  EXPECT_EQ(cellsOf(out_, "count-pair-2"),
            (std::vector<std::string>{"tagged 010 \"T1_TITLE\"", "tagged 010 \"T1_HEADING\"", "1"}));
  EXPECT_EQ(cellsOf(out_, "L7").at(1), "no match");
  EXPECT_EQ(cellsOf(out_, "L7").at(2), "ZZ_LAST        011");
  EXPECT_NE(out_.find("<div>new: tagged 011 &quot;ZZ_LAST&quot;: key scan: matched 011 "
                      "&quot;ZZ&quot;; the scan ran to the end of the table</div>"),
            std::string::npos);
  EXPECT_EQ(occurrences(out_, "<g class=\"bar\""), 2u);

  ASSERT_EQ(tool({"report", "--cards", "1", "--compare", "T.FND", "NEW.FND", "DECK"}), 1);
  EXPECT_EQ(shownLines(out_), (std::set<std::uint64_t>{1}));
  EXPECT_EQ(textOf(out_, "shown").rfind("1 of 2 cards that change are left out", 0), 0u);

  ASSERT_EQ(tool({"report", "--compare", "T.FND", "T.FND", "DECK"}), 0) << err_;
  EXPECT_EQ(textOf(out_, "changed"), "0");
  bool noChange = false;
  textOf(out_, "no-change", &noChange);
  EXPECT_TRUE(noChange);
  EXPECT_EQ(shownLines(out_), std::set<std::uint64_t>{});
}

// The notes are the lines cardtag writes for the same deck.
TEST_F(ReportTest, TheNotesAreCardtagsOwnLines) {
  struct Case {
    std::string deck;
    std::string table;
    std::string about;  // what the note is about, in its words
  } cases[] = {
      {"\xEF\xBB\xBFT1 X\r\n", definitionsFileFor(kNames), "byte-order mark"},
      {std::string("T\0" "1\0\r\0\n\0", 8), definitionsFileFor(kNames), "UTF-16"},
      {"T1 X\nDA\r\nDA\r\n", definitionsFileFor(kNames), "line feeds"},
  };
  for (const Case& c : cases) {
    FakeHost cardtag;
    cardtag.files.files["DECK"] = c.deck;
    cardtag.files.files["LEARN.FND"] = c.table;
    runProgram(cardtag.host, {"deck", "out"});
    std::vector<std::string> notes;
    for (const std::string& line : cardtag.diagnostics.written) {
      if (line.find(c.about) != std::string::npos) notes.push_back(line);
    }
    ASSERT_EQ(notes.size(), 1u) << c.about;
    tool.write("DECK", c.deck);
    tool.write("LEARN.FND", c.table);
    ASSERT_EQ(tool({"report", "LEARN.FND", "DECK"}), 0) << err_;
    std::string shown;
    appendHtml(shown, notes[0]);
    EXPECT_NE(out_.find("<ul class=\"notes\" id=\"notes\">\n<li><code>" + shown + "</code></li>\n</ul>"),
              std::string::npos)
        << c.about << "\n" << notes[0];
  }
  tool.write("DECK", kDeck);
  tool.write("LEARN.FND", definitionsFileFor(kNames));
  ASSERT_EQ(tool({"report", "LEARN.FND", "DECK"}), 0) << err_;
  EXPECT_EQ(out_.find("id=\"notes\""), std::string::npos);
}

// A page of many cards leaves for standard output as it grows, and what
// leaves is the whole page; memory holds only the cards it shows.
TEST_F(ReportTest, APageLeavesAsItGrows) {
  std::string deck;
  for (int i = 0; i < 3000; ++i) deck += "DA " + std::to_string(i) + "\r\n";
  tool.write("DECK", deck);
  tool.fake.display.shows = 0;
  ASSERT_EQ(tool({"report", "T.FND", "DECK"}), 0) << err_;
  EXPECT_GT(tool.fake.display.shows, 1);
  EXPECT_EQ(out_.substr(0, 15), "<!DOCTYPE html>");
  EXPECT_EQ(out_.substr(out_.size() - 8), "</html>\n");
  EXPECT_EQ(shownLines(out_).size(), 3000u);
}

}  // namespace
}  // namespace cardtag
