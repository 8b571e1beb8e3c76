#include "tabletool/table_tool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

#include "cardtable/definitions_file.h"
#include "host/host_words.h"
#include "messages/installed_files.h"
#include "tabletool/build_table.h"
#include "tabletool/report_text.h"
#include "tabletool/table_check.h"
#include "tabletool/tool_help.h"
#include "test_support.h"
#include "tool_run.h"

namespace cardtag {
namespace {

class TableToolTest : public ::testing::Test {
 protected:
  void write(const std::string& name, const std::string& bytes) { tool.write(name, bytes); }
  std::string read(const std::string& name) const { return tool.read(name); }
  bool exists(const std::string& name) const { return tool.exists(name); }
  ToolRun tool;
  const std::string& out_ = tool.out;
  const std::string& err_ = tool.err;
};

TEST_F(TableToolTest, ListShowsTheHeaderAndEveryEntryEscaped) {
  write("t.fnd", definitionsFileFor({"CI_X", std::string("T\x01", 2)}));
  EXPECT_EQ(tool({"list", "t.fnd"}), 0);
  EXPECT_EQ(out_,
            "nameBlockOffset 80\nnameBlockSize 8\n001     2 \"CI\" \"CI_X\"\n"
            "002     2 \"T\\001\" \"T\\001\"\n");
}

TEST_F(TableToolTest, ListJsonGivesTheHeaderAndEveryEntry) {
  write("t.fnd", definitionsFileFor({"CI_X", std::string("T\x01\"", 3)}));
  EXPECT_EQ(tool({"list", "--json", "t.fnd"}), 0) << err_;
  EXPECT_EQ(out_,
            "{\"nameBlockOffset\":80,\"nameBlockSize\":9,\"entries\":["
            "{\"number\":1,\"key\":\"CI\",\"name\":\"CI_X\"},"
            "{\"number\":2,\"key\":\"T\\u0001\\\"\",\"name\":\"T\\u0001\\\"\"}]}\n");
  write("bad.fnd", definitionsHeader(-1, 8));
  EXPECT_EQ(tool({"list", "--json", "bad.fnd"}), 2);
  EXPECT_EQ(out_, "{\"nameBlockOffset\":-1,\"nameBlockSize\":8,\"entries\":null}\n");
  EXPECT_NE(err_.find("nameBlockOffset -1 is negative"), std::string::npos) << err_;
}

// One exit rule: 0 clean, 1 a finding, 2 a table cardtag refuses (which
// check still reports).
TEST_F(TableToolTest, CheckExitsZeroCleanOneOnFindingsTwoForARefusedTable) {
  write("clean.fnd", definitionsFileFor(assignedNamesSorted()));
  EXPECT_EQ(tool({"check", "clean.fnd"}), 0);
  EXPECT_EQ(out_, "");
  write("order.fnd", definitionsFileFor(assignedNamesSorted({"B"})));
  EXPECT_EQ(tool({"check", "order.fnd"}), 1);
  const std::string b = "entry " + tableNumber(static_cast<int>(kAssignedNames.size()) + 1);
  EXPECT_NE(out_.find(b + " \"B\" can never be matched"), std::string::npos) << out_;
  write("bad.fnd", definitionsHeader(-1, 8));
  EXPECT_EQ(tool({"check", "bad.fnd"}), 2);
  EXPECT_EQ(out_,
            "header: nameBlockOffset -1 is negative: cardtag ends with code 63 (Bad record "
            "number) (bad.fnd is not a definitions file: its header puts a name block of 8 bytes "
            "at byte -1, before the file's start)\n");
  // A deck named in place of a table: its text is the header.
  write("deck.dck", "CI 1 THE FIRST CARD OF A DECK, WHOSE LINE IS LONGER THAN A HEADER OF EIGHTY "
                    "BYTES\r\n");
  EXPECT_EQ(tool({"check", "deck.dck"}), 2);
  EXPECT_EQ(out_,
            "header: the name block holds more than 500 entries: cardtag ends with code 9 "
            "(Subscript out of range) (deck.dck is not a definitions file: its header puts a "
            "name block of 1163155778 bytes at byte 542725192, past the end of the file)\n");
}

// What cardtag notes about a table, and keys no card can begin with, each
// the first finding of its table.
TEST_F(TableToolTest, CheckReportsCardtagsNotesAndKeysNoCardCanHold) {
  const std::vector<std::string> assigned = assignedNamesSorted();
  auto table = [&](const std::string& name) {
    std::vector<std::string> names = assigned;
    names.push_back(name);
    return definitionsFileFor(names);
  };
  // The entry table() adds, after the assigned names.
  const std::string added = "entry " + tableNumber(static_cast<int>(assigned.size()) + 1);
  struct Case {
    std::string label;
    std::string bytes;
    std::string first;  // the first finding
  } cases[] = {
      {"a 27-byte text file", "just some text, not a table",
       "header: 27 bytes, shorter than its 80-byte header: the table is one entry with an empty name"},
      {"an empty name block", definitionsHeader(80, 0),
       "header: the name block is empty: the table is one entry with an empty name"},
      {"a carriage return", table("A\rB_X"),
       added + " \"A\\015B_X\" can never be matched: its key holds a carriage return that does "
               "not follow a line feed"},
      {"a leading carriage return", table("\rB"), added + " \"\\015B\" can never be matched"},
      {"a Ctrl-Z", table("A\x1a"),
       added + " \"A\\032\" can never be matched: its key holds a Ctrl-Z"},
      {"80 spaces", table(std::string(80, ' ') + "X"),
       added + " \"" + std::string(80, ' ') +
           "X\" can never be matched: the first 80 characters of its key are spaces"},
  };
  for (const Case& c : cases) {
    write("t.fnd", c.bytes);
    EXPECT_EQ(tool({"check", "t.fnd"}), 1) << c.label;
    EXPECT_EQ(out_.rfind(c.first, 0), 0u) << c.label << "\n" << out_;
  }
  // A carriage return right after a line feed stays in the line, and 79
  // spaces before a character are no blank line (only a name too long for
  // its tag).
  for (const std::string& name : {std::string("A\n\rB"), std::string(79, ' ') + "X"}) {
    std::vector<std::string> names = assigned;
    names.push_back(name);
    sortByKey(names);
    write("t.fnd", definitionsFileFor(names));
    const int status = tool({"check", "t.fnd"});
    if (name.size() < 16) {
      EXPECT_EQ(status, 0) << out_;
    } else {
      EXPECT_EQ(status, 1);
      const int n = static_cast<int>(std::find(names.begin(), names.end(), name) - names.begin());
      EXPECT_EQ(out_, "entry " + tableNumber(n + 1) + " " + quotedName(name) + " " +
                          longNameWords(name) + ": its cards are tagged \"" + std::string(18, ' ') +
                          "\"\n");
    }
  }
}

// An assigned name is given by its rule, whatever the key scan reaches:
// placed after a greater key, its entry still gets cards, and check says
// the scan never reaches its key, never that it can never be matched.
TEST_F(TableToolTest, CheckNeverCallsAnEntryItsRuleGivesUnmatchable) {
  struct Case {
    std::vector<std::string> names;  // the assigned one last, after "ZZ_ZULU"
    std::string deck;                // cards its rule gives it
  } cases[] = {
      {{"ZZ_ZULU", "AA_ALPHA", "BLANK_LINE"}, "\r\n"},
      {{"ZZ_ZULU", "ASCII_LINE"}, "*FREE\r\nfree text\r\n"},
      {{"C_X", "CI_Y", "ZZ_ZULU", "CI"}, "CI 1\r\n"},
      {{"*_A", "*_B", "ZZ_ZULU", "*"}, "* note\r\n"},
  };
  for (const Case& c : cases) {
    const std::string& name = c.names.back();
    const std::string number = "00" + std::to_string(c.names.size());
    write("T.FND", definitionsFileFor(c.names));
    write("D.DCK", c.deck);
    ASSERT_EQ(tool({"explain", "--summary", "T.FND", "D.DCK"}), 0) << name << err_;
    const std::string line = out_.substr(0, out_.find(" " + number + " "));
    EXPECT_NE(line.substr(line.rfind('\n') + 1), "         0 ") << name << "\n" << out_;
    EXPECT_EQ(tool({"check", "T.FND"}), 1) << name;
    const std::string entry = "entry " + number + " \"" + name + "\"";
    EXPECT_EQ(out_.find(entry + " can never be matched"), std::string::npos) << out_;
    EXPECT_NE(out_.find(entry + ": the key scan never reaches its key"), std::string::npos)
        << out_;
    EXPECT_NE(out_.find("rule still gives it every card"), std::string::npos) << out_;
  }
  // A second entry of the name is no rule's: it can be unmatchable.
  write("T.FND", definitionsFileFor({"BLANK_LINE", "ZZ_ZULU", "BLANK_LINE"}));
  EXPECT_EQ(tool({"check", "T.FND"}), 1);
  EXPECT_NE(out_.find("entry 003 \"BLANK_LINE\" can never be matched"), std::string::npos)
      << out_;
}

TEST_F(TableToolTest, BuildThenLoadGivesTheSameNamesAndSortIsStableByKey) {
  write("names.txt", "CI\r\nB_2\nA\nB_1\n\nZ");
  ASSERT_EQ(tool({"build", "names.txt", "out.fnd"}), 0) << err_;
  EXPECT_EQ(read("out.fnd"), definitionsFileFor({"CI", "B_2", "A", "B_1", "", "Z"}));
  ASSERT_EQ(tool({"build", "--sort", "names.txt", "sorted.fnd"}), 0) << err_;
  EXPECT_EQ(read("sorted.fnd"), definitionsFileFor({"", "A", "B_2", "B_1", "CI", "Z"}));
  EXPECT_EQ(tool({"list", "sorted.fnd"}), 0);
  EXPECT_NE(out_.find("003     1 \"B\" \"B_2\"\n004     1 \"B\" \"B_1\"\n"), std::string::npos)
      << out_;
}

// A names file is refused at the first byte that makes it none, named by
// its line, and nothing is written; one byte short of that, it is built.
TEST_F(TableToolTest, BuildRefusesBadNamesAtTheirFirstBadByteAndWritesNothing) {
  std::string names500;
  for (int i = 0; i < 500; ++i) names500 += "N\n";
  const std::string longest(32767, 'x');
  struct Case {
    std::string names;
    std::string err;  // empty: built
  } cases[] = {
      {std::string("A\nB\0C\n", 6), "names.txt:2: a name cannot hold a NUL byte"},
      {std::string("\0", 1), "names.txt:1: a name cannot hold a NUL byte"},
      {names500, ""},
      {names500 + "N", "names.txt:501: a 501st name: a table holds at most 500"},
      {names500 + "\n", "names.txt:501: a 501st name: a table holds at most 500"},
      {"A\n" + longest + "\r\n", ""},
      {"A\n" + longest + "\r", ""},
      {"A\n" + longest + "x\n", "names.txt:2: a name is at most 32767 bytes long"},
      {"A\n" + longest + "\rx", "names.txt:2: a name is at most 32767 bytes long"},
      {"A\n" + longest + "\r\r\n", "names.txt:2: a name is at most 32767 bytes long"},
  };
  for (const Case& c : cases) {
    const std::string label = c.names.substr(0, 20) + "... (" + std::to_string(c.names.size()) + ")";
    write("names.txt", c.names);
    tool.fake.files.files.erase("out.fnd");
    // In small blocks, so that a limit falls inside one or between two.
    tool.fake.files.readLimit = 1000;
    EXPECT_EQ(tool({"build", "names.txt", "out.fnd"}), c.err.empty() ? 0 : 2) << label;
    // A name built is warned of for its length; a refused one is the one line.
    if (!c.err.empty()) {
      EXPECT_EQ(err_, "cardtag-table: " + c.err + "\n") << label;
    }
    EXPECT_EQ(exists("out.fnd"), c.err.empty()) << label;
    EXPECT_TRUE(tool.fake.files.beside.empty()) << label;
  }
  // A missing file in cardtag's words.
  EXPECT_EQ(tool({"build", "none.txt", "out.fnd"}), 2);
  EXPECT_EQ(err_, "cardtag-table: none.txt: not found\n");
}

// The names file is read only up to its first bad byte, whatever follows:
// a block for a NUL at the start, a few for a 501st name, or a name too
// long, in front of a hundred megabytes.
TEST_F(TableToolTest, BuildStopsReadingAtTheFirstBadByte) {
  std::string names500;
  for (int i = 0; i < 500; ++i) names500 += "N\n";
  const std::string rest(100 << 20, 'y');
  struct Case {
    std::string names;
    int reads;  // at most
  } cases[] = {
      {std::string("\0", 1) + rest, 1},
      {names500 + rest, 2},
      {"A\n" + rest, 2},
  };
  for (const Case& c : cases) {
    write("names.txt", c.names);
    const int before = tool.fake.files.count("read names.txt");
    EXPECT_EQ(tool({"build", "names.txt", "out.fnd"}), 2) << err_;
    EXPECT_LE(tool.fake.files.count("read names.txt") - before, c.reads) << err_;
    EXPECT_FALSE(exists("out.fnd"));
  }
}

// The table is written beside and takes its name only whole: a stop or a
// refused write at any point before that leaves the old table and nothing
// beside it; a stop ends with its status and line, one after the table
// took its name changes nothing.
TEST_F(TableToolTest, BuildLeavesTheOldTableOrAllOfTheNewOne) {
  const std::string old = definitionsFileFor({"OLD"});
  struct Case {
    std::string label;
    std::string stopAfter;  // the operation after which a stop is pending
    std::string fails;      // the operation that fails, with code 61
    int status;
    std::string err;
    bool replaced;
  } cases[] = {
      {"a stop while the names come", "wait names.txt", "", 143,
       "cardtag-table: stopped by SIGTERM", false},
      {"a stop while the table is written", "write beside T.FND", "", 143,
       "cardtag-table: stopped by SIGTERM", false},
      {"a stop once the table took its name", "commit T.FND", "", 0, "", true},
      {"a refused write", "", "write beside T.FND", 2, "cardtag-table: T.FND: disk full", false},
      {"a refused commit", "", "commit T.FND", 2, "cardtag-table: T.FND: disk full", false},
      {"a replacement that cannot open", "", "replace T.FND", 2,
       "cardtag-table: T.FND: disk full", false},
  };
  for (const Case& c : cases) {
    ToolRun run;
    run.write("T.FND", old);
    run.write("names.txt", "CI\nER\n");
    FakeFileSystem& files = run.fake.files;
    // A slow pipe: each read waits once before it gives data.
    files.readsWithoutData = 1;
    run.fake.keyboard.fromKeyboard = false;
    run.fake.keyboard.exitStatus = 143;
    if (!c.stopAfter.empty()) run.fake.keyboard.breakWhen = breakAfter(files, c.stopAfter);
    if (!c.fails.empty()) files.failures[c.fails] = kDiskFull.because(HostReason::diskFull);
    EXPECT_EQ(run({"build", "names.txt", "T.FND"}), c.status) << c.label;
    EXPECT_EQ(run.err, c.err.empty() ? "" : c.err + "\n") << c.label;
    EXPECT_EQ(run.read("T.FND"), c.replaced ? definitionsFileFor({"CI", "ER"}) : old) << c.label;
    EXPECT_TRUE(files.beside.empty()) << c.label;
    EXPECT_EQ(std::count(files.log.begin(), files.log.end(), "abandon T.FND"),
              c.replaced || c.fails == "replace T.FND" ? 0 : 1)
        << c.label;
  }
}

// The names file itself, by any name, is never the output: it would be
// lost.
TEST_F(TableToolTest, BuildRefusesToWriteOverItsNamesFile) {
  const std::string names = "CI\nER\n";
  write("names.txt", names);
  write("link.txt", names);
  tool.fake.files.sameFile["link.txt"] = "names.txt";
  for (const std::string out : {"names.txt", "link.txt"}) {
    EXPECT_EQ(tool({"build", "names.txt", out}), 2) << out;
    EXPECT_EQ(err_, "cardtag-table: " + out + ": the output file is the names file\n");
    EXPECT_EQ(read("names.txt"), names);
  }
  EXPECT_EQ(tool({"build", "names.txt", "copy.fnd"}), 0) << err_;
  EXPECT_EQ(err_, "");
}

// Warned of on standard error, a line each in the form of cardtag's deck
// warnings (NAMES:LINE:); the table is built all the same.
TEST_F(TableToolTest, BuildWarnsOfNamesThatWillSurpriseAndStillBuilds) {
  const std::string blank =
      "warning: a blank line: an empty name, whose empty key matches every card the scan reaches";
  auto outOfOrder = [](const std::string& name, const std::string& key, const std::string& above,
                       int line) {
    return "warning: the name \"" + name + "\" is out of key order: its key \"" + key +
           "\" sorts before the key \"" + above + "\" on line " + std::to_string(line) +
           ", so the key scan can stop there before reaching it (build with --sort to sort the "
           "names; cardtag-table check tells what the order costs)";
  };
  struct Case {
    std::string names;
    std::vector<std::string> warnings;  // each after "names.txt"
    std::vector<std::string> table;     // the names the table holds
  } cases[] = {
      {"\nCI\nER\n", {":1: " + blank}, {"", "CI", "ER"}},
      {"CI\r\n\r\n", {":2: " + blank, ":2: " + outOfOrder("", "", "CI", 1)}, {"CI", ""}},
      {" CI\nER \nT\tX\n  \n",
       {":1: warning: the name \" CI\" begins with a space",
        ":2: warning: the name \"ER \" ends with a space",
        ":3: warning: the name \"T\\011X\" holds a control byte",
        ":4: warning: the name \"  \" begins with a space and ends with a space",
        ":4: " + outOfOrder("  ", "  ", " CI", 1)},
       {" CI", "ER ", "T\tX", "  "}},
      // Only the first name out of order: the rest is check's to tell.
      {"ZZ_ZULU\nAA_ALPHA\nBB\n", {":2: " + outOfOrder("AA_ALPHA", "AA", "ZZ", 1)},
       {"ZZ_ZULU", "AA_ALPHA", "BB"}},
      {"CI\nC_X\n", {":2: " + outOfOrder("C_X", "C", "CI", 1)}, {"CI", "C_X"}},
      {"A\nCI\n\n", {":3: " + blank, ":3: " + outOfOrder("", "", "A", 1)}, {"A", "CI", ""}},
      {"", {": warning: no names: in the table the name block is empty: the table is one entry "
            "with an empty name, which every card the key scan reaches matches (tagged 001, no "
            "name), while blank and free-format cards show the internal-error block (no entry "
            "is named BLANK_LINE or ASCII_LINE)"},
       {}},
      {"CI\nLG_A_VERY_LONG_TYPE_NAME\nPR_ABCDEFGHIJKLM\n",
       {":2: warning: the name \"LG_A_VERY_LONG_TYPE_NAME\" has 24 characters, so its tag keeps "
        "no digit of its table number, and only the name's first 18 characters",
        ":3: warning: the name \"PR_ABCDEFGHIJKLM\" has 16 characters, so its tag keeps only "
        "the last 2 digits of its table number"},
       {"CI", "LG_A_VERY_LONG_TYPE_NAME", "PR_ABCDEFGHIJKLM"}},
      {"CI\nER", {}, {"CI", "ER"}},
      {"A\nA_2\nB", {}, {"A", "A_2", "B"}},
  };
  for (const Case& c : cases) {
    write("names.txt", c.names);
    EXPECT_EQ(tool({"build", "names.txt", "out.fnd"}), 0) << c.names;
    std::string expected;
    for (const std::string& w : c.warnings)
      expected += (w.rfind(": ", 0) == 0 ? "cardtag-table: names.txt" : "names.txt") + w + "\n";
    EXPECT_EQ(err_, expected) << c.names;
    EXPECT_EQ(read("out.fnd"), definitionsFileFor(c.table)) << c.names;
  }
  // Sorted, nothing is out of order.
  write("names.txt", "ZZ_ZULU\nAA_ALPHA\n");
  EXPECT_EQ(tool({"build", "--sort", "names.txt", "out.fnd"}), 0);
  EXPECT_EQ(err_, "");
}

// A names file saved by an editor that writes a byte-order mark or UTF-16
// gets cardtag's note for such a deck before anything that follows from
// it: the mark is the first name's, and every name holds NULs.
TEST_F(TableToolTest, BuildTellsANamesFileSavedAsUnicodeFirst) {
  const std::string mark = "cardtag-table: names.txt: begins with a UTF-8 byte-order mark, read "
                           "as the three characters \u2229\u2557\u2510 (save it without the "
                           "mark; " + byteOrderMarkAdvice("names.txt", "NEW.TXT") + ")\n";
  write("names.txt", "\xEF\xBB\xBF" "CI\nER\n");
  EXPECT_EQ(tool({"build", "names.txt", "out.fnd"}), 0);
  EXPECT_EQ(err_.substr(0, mark.size()), mark);
  EXPECT_EQ(err_.substr(mark.size()).rfind("names.txt:2: warning: the name \"ER\" is out of key "
                                           "order", 0),
            0u)
      << err_;
  write("names.txt", std::string("\xFF\xFE" "C\0I\0\r\0\n\0", 10));
  EXPECT_EQ(tool({"build", "names.txt", "wide.fnd"}), 2);
  EXPECT_EQ(err_, "cardtag-table: names.txt: is UTF-16 text; names are read as bytes (convert it "
                  "to code page 437 with CR LF line ends; " +
                      utf16Advice("names.txt", {.bigEndian = false, .marked = true}, "NEW.TXT") +
                      ")\ncardtag-table: names.txt:1: a name cannot hold a NUL byte\n");
  EXPECT_FALSE(exists("wide.fnd"));
  // Names saved as bytes get neither.
  write("names.txt", "CI\nER\n");
  EXPECT_EQ(tool({"build", "names.txt", "out.fnd"}), 0);
  EXPECT_EQ(err_, "");
}

TEST_F(TableToolTest, UsageErrorsNameTheWordThenShowTheUsage) {
  struct Case {
    std::vector<std::string> args;
    std::string what;
  } cases[] = {
      {{}, "missing command"},
      {{"frob", "x"}, "unknown command \"frob\""},
      // Words as names are written: control bytes in octal, a byte that is
      // not UTF-8 and a C1 control in hex, valid UTF-8 as it is.
      {{"x\x1b]2;T\x07"}, "unknown command \"x\\033]2;T\\007\""},
      {{"list", "--\xe9t\xc2\x9b\xc3\xa9", "a"},
       "list: unknown option \"--\\xe9t\\xc2\\x9b\u00e9\""},
      {{"explain", "T", "D", "1\x7f"}, "explain: \"1\\177\" is not a line number"},
      {{"list"}, "list: missing FILE"},
      {{"list", "a", "b"}, "list: extra operand \"b\""},
      {{"list", "a", "--json"}, "list: option \"--json\" after FILE: options come first"},
      {{"check", "--json", "a"}, "check: unknown option \"--json\""},
      {{"build", "--sorted", "a", "b"}, "build: unknown option \"--sorted\""},
      {{"build", "a", "b", "--sort"}, "build: option \"--sort\" after NAMES: options come first"},
      {{"build", "a"}, "build: missing OUT"},
      {{"--help", "x"}, "--help: extra operand \"x\""},
      {{"--version", "x"}, "--version: extra operand \"x\""},
      {{"explain", "--json", "--summary", "--warnings", "T", "D"},
       "explain: --warnings and --summary cannot be given together"},
  };
  std::string helpLine = "\n       cardtag-table help [COMMAND] | --help | -h | ";
  if (!kHostHelpWord.empty()) helpLine.append(kHostHelpWord).append(" | ");
  helpLine += "--version\n";
  for (const Case& c : cases) {
    EXPECT_EQ(tool(c.args), 2) << c.what;
    EXPECT_EQ(err_, "cardtag-table: " + c.what + "\n" + usageText()) << c.what;
    EXPECT_NE(err_.find(helpLine), std::string::npos) << err_;
    EXPECT_EQ(out_, "") << c.what;
  }
}

// Every line of a text at most 80 columns wide (each byte a column: the
// help is ASCII); the lines that are not.
std::vector<std::string> widerThan80(const std::string& text) {
  std::vector<std::string> wide;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (line.size() > 80) wide.push_back(line);
  }
  return wide;
}

// The help fits a 25-row window and lists every command, each with its
// words; help COMMAND (and the host's own help word before it) gives the
// command's whole reference.
TEST_F(TableToolTest, HelpAndVersionGoToStandardOutputAndExitZero) {
  const std::vector<std::string> commands = {"list", "check", "build", "explain", "compare"};
  std::vector<std::vector<std::string>> asked = {{"--help"}, {"-h"}, {"help"}};
  if (!kHostHelpWord.empty()) asked.push_back({std::string(kHostHelpWord)});
  for (const std::vector<std::string>& words : asked) {
    SCOPED_TRACE(words[0]);
    EXPECT_EQ(tool(words), 0);
    EXPECT_EQ(out_, helpText(manualOf("cardtag-table", "")));
    EXPECT_EQ(err_, "");
  }
  const std::string help = out_;
  EXPECT_LE(std::count(help.begin(), help.end(), '\n'), kShortHelpRows) << help;
  EXPECT_EQ(widerThan80(help), std::vector<std::string>{});
  for (const std::string& command : commands) {
    EXPECT_NE(help.find("\n  " + command + " "), std::string::npos) << command << "\n" << help;
    std::vector<std::vector<std::string>> forms = {{"help", command}};
    if (!kHostHelpWord.empty()) forms.push_back({std::string(kHostHelpWord), command});
    for (const std::vector<std::string>& words : forms) {
      SCOPED_TRACE(words[0] + " " + command);
      EXPECT_EQ(tool(words), 0);
      EXPECT_EQ(out_.rfind("usage: cardtag-table " + command + " ", 0), 0u) << out_;
      EXPECT_NE(out_.find("\nExit status:\n"), std::string::npos) << out_;
      EXPECT_EQ(widerThan80(out_), std::vector<std::string>{});
      EXPECT_EQ(err_, "");
    }
    // More than the short help says of it: the reference is the whole.
    EXPECT_GT(std::count(out_.begin(), out_.end(), '\n'), 10) << out_;
  }
  // The names the rules give by their whole name, and the tie rules, come
  // from the rule table.
  EXPECT_EQ(tool({"help", "check"}), 0);
  std::string names;
  for (std::size_t i = 0; i < kAssignedNames.size(); ++i) {
    if (i > 0) names += i + 1 == kAssignedNames.size() ? " and " : ", ";
    names += kAssignedNames[i];
  }
  EXPECT_NE(out_.find("each of " + names + " that no entry is named"), std::string::npos) << out_;
  EXPECT_EQ(tool({"help", "explain"}), 0);
  std::string tieRules = "The tie rules, for a card that several entries match, in this order:\n";
  for (const RuleRow& row : kRules) {
    if (!row.tieStart.empty())
      tieRules += "  " + std::string(row.when) + ": " +
                  std::string(row.assignedName.empty() ? row.given : row.assignedName) + "\n";
  }
  tieRules += "  any other: the multiple-match warning\n";
  EXPECT_NE(out_.find(tieRules), std::string::npos) << out_;
  for (const std::string line : {"  the card starts \"CI\": CI\n",
                                 "  the card starts \"*\": the first matching key longer than "
                                 "one character\n"})
    EXPECT_NE(out_.find(line), std::string::npos) << line << out_;

  EXPECT_EQ(tool({"help", "nosuch"}), 2);
  EXPECT_EQ(out_, "");
  EXPECT_EQ(err_, "cardtag-table: help: unknown command \"nosuch\"\n" + usageText());
  EXPECT_EQ(tool({"help", "list", "check"}), 2);
  EXPECT_EQ(err_.rfind("cardtag-table: help: extra operand \"check\"\n", 0), 0u) << err_;
  EXPECT_EQ(tool({"--version"}), 0);
  EXPECT_EQ(out_, "cardtag-table " CARDTAG_VERSION "\n");
  EXPECT_EQ(err_, "");
}

// Every file goes through the host's file system; each operation it
// refuses is told in cardtag's words, naming the file, and exits 2.  A
// table that could not be written is left as it was.
TEST_F(TableToolTest, EachRefusalOfTheHostIsToldInCardtagsWords) {
  const std::string table = definitionsFileFor(assignedNamesSorted());
  struct Case {
    std::vector<std::string> args;
    std::string label;  // the operation that fails
    Failure failure;
    std::string err;
  } cases[] = {
      {{"list", "T.FND"}, "open raw T.FND", kPathFileAccessError.because(HostReason::permissionDenied),
       "T.FND: permission denied"},
      {{"check", "T.FND"}, "read T.FND", kDeviceIoError, "T.FND: input/output error"},
      {{"explain", "T.FND", "D.DCK"}, "open D.DCK", kPathNotFound, "D.DCK: a directory on the way "
       "does not exist"},
      {{"explain", "T.FND", "D.DCK"}, "read D.DCK", kDeviceIoError.because(HostReason::ioError),
       "D.DCK: input/output error"},
      {{"compare", "T.FND", "T.FND", "D.DCK"}, "open D.DCK", kBadFileName,
       "D.DCK: not a valid file name"},
      // Storage the host refused (a listing of the deck's folder that
      // fails with ENOMEM) is not the deck's absence.
      {{"explain", "T.FND", "D.DCK"}, "open D.DCK", kOutOfStringSpace, "D.DCK: out of memory"},
      {{"build", "names.txt", "T.FND"}, "open names.txt", kTooManyFiles, "names.txt: too many open files"},
      {{"build", "names.txt", "T.FND"}, "read names.txt", kDeviceIoError, "names.txt: input/output error"},
      {{"build", "names.txt", "T.FND"}, "id names.txt", kDeviceIoError, "names.txt: input/output error"},
      {{"build", "names.txt", "T.FND"}, "replace T.FND", kDiskFull.because(HostReason::diskFull),
       "T.FND: disk full"},
      {{"build", "names.txt", "T.FND"}, "replace T.FND", kDeviceUnavailable, "T.FND: no such drive"},
  };
  for (const Case& c : cases) {
    ToolRun run;
    run.write("T.FND", table);
    run.write("D.DCK", "CI 1\r\n");
    run.write("names.txt", "CI\n");
    run.fake.files.failures[c.label] = c.failure;
    EXPECT_EQ(run(c.args), 2) << c.label;
    EXPECT_EQ(run.err, "cardtag-table: " + c.err + "\n") << c.label;
    EXPECT_EQ(run.read("T.FND"), table) << c.label;
  }
}

// A report the host's standard output refuses is told as cardtag tells
// it, whichever subcommand wrote it, and exits 2.
TEST_F(TableToolTest, ARefusedStandardOutputIsAWriteErrorAndExitsTwo) {
  write("T.FND", definitionsFileFor(assignedNamesSorted()));
  write("D.DCK", "CI 1\r\n");
  tool.fake.display.end.refusal = "No space left on device";
  const std::vector<std::string> commands[] = {
      {"--help"}, {"list", "T.FND"}, {"check", "T.FND"}, {"explain", "T.FND", "D.DCK"}};
  for (const std::vector<std::string>& args : commands) {
    EXPECT_EQ(tool(args), 2) << args[0];
    EXPECT_EQ(err_, "cardtag-table: write error: No space left on device\n") << args[0];
  }
  EXPECT_EQ(tool.fake.display.closes, 4);
}

// "--" ends the options, so a file whose name begins with "--" can be
// named.
// Every subcommand checks each file it reads against both standard
// streams: one that is the file gets nothing, the other the reason, and the
// command ends with 2 before its report.
TEST(TableToolStreams, AStreamThatIsAFileTheCommandReadsIsNeverWritten) {
  struct Case {
    std::vector<std::string> args;
    std::string file;  // the file the stream is
    bool standardError;
    std::string reason;
  } cases[] = {
      {{"list", "t.fnd"}, "t.fnd", false, "standard output is t.fnd"},
      {{"check", "t.fnd"}, "t.fnd", true, "standard error is t.fnd"},
      {{"explain", "t.fnd", "deck"}, "deck", false, "standard output is deck"},
      {{"explain", "--json", "t.fnd", "deck"}, "t.fnd", true, "standard error is t.fnd"},
      {{"compare", "t.fnd", "new.fnd", "deck"}, "new.fnd", false, "standard output is new.fnd"},
      {{"compare", "t.fnd", "new.fnd", "deck"}, "deck", true, "standard error is deck"},
      {{"build", "names.txt", "b.fnd"}, "names.txt", true, "standard error is names.txt"},
      {{"report", "t.fnd", "deck"}, "deck", false, "standard output is deck"},
      {{"report", "-o", "p.htm", "t.fnd", "deck"}, "t.fnd", true, "standard error is t.fnd"},
      {{"report", "--compare", "t.fnd", "new.fnd", "deck"}, "new.fnd", false,
       "standard output is new.fnd"},
  };
  for (const Case& c : cases) {
    ToolRun tool;
    const std::string table = definitionsFileFor(assignedNamesSorted({"B"}));
    tool.write("t.fnd", table);
    tool.write("new.fnd", table);
    tool.write("deck", "ZZ 1\r\nCI 2\r\n");
    tool.write("names.txt", "ZZ\nAA\n");
    (c.standardError ? tool.fake.files.standardError : tool.fake.files.standardOutput) = c.file;
    const std::map<std::string, std::string> before = tool.fake.files.files;
    const std::string label = c.args[0] + ", " + c.reason;
    EXPECT_EQ(tool(c.args), 2) << label;
    const std::string line = "cardtag-table: " + c.reason + ", which the command reads\n";
    EXPECT_EQ(c.standardError ? tool.out : tool.err, line) << label;
    EXPECT_EQ(c.standardError ? tool.err : tool.out, "") << label;
    EXPECT_EQ(tool.fake.files.files, before) << label;
  }
  // Both streams the file: nothing at all.
  ToolRun both;
  both.write("t.fnd", definitionsFileFor({"CI"}));
  both.fake.files.standardOutput = both.fake.files.standardError = "t.fnd";
  EXPECT_EQ(both({"list", "t.fnd"}), 2);
  EXPECT_EQ(both.out + both.err, "");
}

TEST_F(TableToolTest, TwoDashesEndTheOptions) {
  write("--json", definitionsFileFor({"CI"}));
  EXPECT_EQ(tool({"list", "--", "--json"}), 0) << err_;
  EXPECT_EQ(out_, "nameBlockOffset 80\nnameBlockSize 3\n001     2 \"CI\" \"CI\"\n");
  EXPECT_EQ(tool({"list", "--json", "--", "--json"}), 0) << err_;
  EXPECT_EQ(out_.rfind("{\"nameBlockOffset\":80,", 0), 0u) << out_;
  write("--names", "CI\n");
  EXPECT_EQ(tool({"build", "--sort", "--", "--names", "--out"}), 0) << err_;
  EXPECT_EQ(read("--out"), definitionsFileFor({"CI"}));
  EXPECT_EQ(tool({"list", "--", "--json", "--"}), 2);
  EXPECT_EQ(err_.rfind("cardtag-table: list: extra operand \"--\"\n", 0), 0u) << err_;
}

// Keeps the example table in the source tree equal to what the build makes, byte for byte; the
// files are read in binary so that line ends are not translated.
TEST(ExampleTable, TheCommittedLearnFndIsTheOneTheBuildMakes) {
  auto slurp = [](const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  };
  const std::string built = slurp(std::string(CARDTAG_BUILD_DIR) + "/examples/LEARN.FND");
  // slurp gives an empty string for a file it cannot open, so without this check two missing files
  // would count as equal.
  ASSERT_FALSE(built.empty());
  EXPECT_EQ(slurp(std::string(CARDTAG_SOURCE_DIR) + "/examples/LEARN.FND"), built);
}

}  // namespace
}  // namespace cardtag
