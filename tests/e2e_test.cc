// End-to-end: the real binary, a fresh directory, standard output on a pipe.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "cardtable/definitions_file.h"
#include "e2e_support.h"

namespace cardtag::e2e {
namespace {

// Each test lays a deck in a fresh Sandbox, runs cardtag there through runCardtag, and compares
// the exit status, the captured screen and the .LRN file with text written out in full. The
// fixture first writes LEARN.FND from the example names, and a tag's number is the name's place in
// that table counted from 1, so the expected tags depend on the order of names.txt. Tests that
// need another table, or none, replace or remove that file before they run the program. Statuses
// fall in three groups: 0 for a finished run, 1 for a run that failed, 2 for a command line that
// was refused.
std::vector<std::string> exampleNames() {
  std::ifstream in(std::string(CARDTAG_SOURCE_DIR) + "/examples/names.txt");
  std::vector<std::string> names;
  for (std::string name; std::getline(in, name);) names.push_back(name);
  return names;
}

// The newlines come first, so rows(9, text) puts the text on row ten.
std::string rows(int blankRows, const std::string& text) {
  return std::string(blankRows, '\n') + text;
}

class E2E : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, so a test may overwrite or delete this table
  // without touching the others.
  void SetUp() override { box_.write("LEARN.FND", definitionsFileFor(exampleNames())); }
  Sandbox box_;
};

TEST_F(E2E, TheExampleDeckConvertsByteForByte) {
  std::ifstream deck(std::string(CARDTAG_SOURCE_DIR) + "/examples/payroll.dck", std::ios::binary);
  std::ostringstream text;
  text << deck.rdbuf();
  box_.write("payroll.dck", text.str());
  const Result r = runCardtag(box_, {"payroll.dck", "payroll"});
  EXPECT_EQ(r.status, 0);
  // lrnLine with one argument is a card left untagged: PR matches several names and ZZ none, which
  // gives the two ERRS below. Between *FREE and ER each line is tagged ASCII_LINE whatever it
  // holds; from ER on, cards are looked up again.
  EXPECT_EQ(box_.read("PAYROLL.LRN"),
            lrnLine("JB PAYROLL RUN 12", "JB_JOB         012") +
                lrnLine("T1 QUARTERLY PAYROLL", "T1_TITLE       017") +
                lrnLine("T2 DIVISION NORTH", "T2_SUBTITLE    018") +
                lrnLine("* THIS DECK IS AN EXAMPLE", "*              001") +
                lrnLine("OP LIST,NOMAP", "OP_OPTION      013") +
                lrnLine("DT 2026-12-22", "DT_DATE        009") +
                lrnLine("CI 1 2 3 4", "CI             007") +
                lrnLine("C  COMMENT CARD", "C_COMMENT      006") +
                lrnLine("DA 100 200 300", "DA_DATA        008") +
                lrnLine("", "BLANK_LINE     005") + lrnLine("*FREE", "*FREE          003") +
                lrnLine("free text, line one", "ASCII_LINE     004") +
                lrnLine("  free text, indented", "ASCII_LINE     004") +
                lrnLine("ER 17 ENDS FREE FORMAT", "ER             011") +
                lrnLine("PR 55 AMBIGUOUS KEY") + lrnLine("ZZ 9 UNKNOWN CARD") +
                lrnLine("*FIX", "*FIX           002") + lrnLine("XQ GO", "XQ_EXECUTE     019") +
                lrnLine("RN 1", "RN_RUN         016") + lrnLine("EN", "EN_END         010"));
  // The card is cut or padded to 18 characters before the dots: "PR 55 AMBIGUOUS KEY" has 19 and
  // loses its Y, "ZZ 9 UNKNOWN CARD" has 17 and gains a space.
  EXPECT_EQ(r.screen,
            "\nLINE:     20  CARD: EN   ERRS:      2\n\n\n"
            "Warning Mults   :     15  Card: PR 55 AMBIGUOUS KE ...\n"
            "Warning No match:     16  Card: ZZ 9 UNKNOWN CARD  ...\n");
}

TEST_F(E2E, WarningsCycleThroughRowsFiveToTwentyAndInternalErrorsShowTheirBlock) {
  // A table of four names, with CI third, hence the tag 003 below.
  box_.write("LEARN.FND", definitionsFileFor({"*", "ASCII_LINE", "CI", "ER"}));
  std::string deck, expected;
  // Eighteen warnings overfill the sixteen rows by two, so numbers 17 and 18 land on rows five and
  // six over 1 and 2. The blank line then makes the nineteenth error, and its block starts on row
  // seven.
  for (int i = 1; i <= 18; ++i) {
    deck += "ZZ " + std::to_string(i) + "\r\n";
    expected += lrnLine("ZZ " + std::to_string(i));
  }
  deck += "\r\nCI\r\n";  // a blank line, and this table has no BLANK_LINE
  expected += lrnLine("") + lrnLine("CI", "CI             003");
  box_.write("deck", deck);
  const Result r = runCardtag(box_, {"deck", "out"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(box_.read("OUT.LRN"), expected);
  std::string screen = "\nLINE:     20  CARD: CI   ERRS:     19\n\n\n";
  screen += "Warning No match:     17  Card: ZZ 17              ...\n";
  screen += "Warning No match:     18  Card: ZZ 18              ...\n";
  // The block's rows are not blanked first: the older warnings show through.
  screen += "*** Internal Program Error: Contact Tarrowby ***   ...\n";
  screen += "Warning No match:      4  Card: ZZ 4               ...\n";
  // The message is 35 characters long and lies over warning 5, whose card "ZZ 5" ended in column
  // 36: the last 5 is what remains of it.
  screen += "Assigned Card not found: BLANK_LINE5               ...\n";
  // Warnings 6 to 16 are still on rows ten to twenty. The padding shrinks by one from 10 on, so
  // that the dots stay in one column.
  for (int i = 6; i <= 16; ++i) {
    screen += "Warning No match:     " + std::string(i < 10 ? " " : "") + std::to_string(i) +
              "  Card: ZZ " + std::to_string(i) + std::string(i < 10 ? 15 : 14, ' ') + "...\n";
  }
  EXPECT_EQ(r.screen, screen);
}

// These two pin the trap's words as they are typed; every other test
// makes them with the functions that print them (test_support.h).
TEST_F(E2E, AMissingDeckCreatesNoOutput) {
  const Result r = runCardtag(box_, {"deck", "out"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.screen, "Critical Error Occured:  53\n\nCannot find file: DECK\n");
  EXPECT_FALSE(box_.exists("OUT.LRN"));
}

TEST_F(E2E, AnEmptyDeckIsTheFailureReportWithNoKeyWait) {
  box_.write("deck", "");
  const Result r = runCardtag(box_, {"deck", "out"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.screen,
            "Critical Error Occured:  62\n\n"
            "Input past end of file in line 0 of module CARDTAG  at address 0000:0005\n");
  EXPECT_EQ(box_.read("OUT.LRN"), "");
}

TEST_F(E2E, CommandLineMessagesOnRowTen) {
  struct Case {
    std::vector<std::string> args;
    std::string text;
  } cases[] = {
      {{}, "Parameters required on command line are input file and output file"},
      {{"deck", "out.txt"}, "Output file must have extension of: .LRN"},
      {{"deck", "abcdefghi"}, "Invalid file name: ABCDEFGHI.LRN"},
      {{"deck.lrn", "deck"}, "Input file can not equal output file"},
  };
  // Only the last case has its deck on disk. The others name a deck that is not there or none at
  // all and still get status 2, so the words are checked before a missing deck is reported.
  box_.write("deck.lrn", "CI\r\n");
  for (const Case& c : cases) {
    const Result r = runCardtag(box_, c.args);
    EXPECT_EQ(r.status, 2) << c.text;
    EXPECT_EQ(r.screen, rows(9, c.text + "\n"));
  }
  EXPECT_EQ(box_.read("deck.lrn"), "CI\r\n");
}

// Each argument is one word, spaces inside it included.  (Under Wine the
// arguments are joined again: the Windows tests give the tail through cmd.)
TEST_F(E2E, ANameWithASpaceIsOneWord) {
  SKIP_UNDER_WINE("Wine rebuilds the command line from the arguments");
  struct Case {
    std::vector<std::string> args;
    // The output's path in the sandbox: the file name is raised to capitals, its folder is kept as
    // typed.
    std::string made;
  } cases[] = {
      {{"my deck.dck", "out"}, "OUT.LRN"},
      {{"deck.dck", "my out"}, "MY OUT.LRN"},
      {{"  my deck.dck ", " my out"}, "MY OUT.LRN"},
      {{"a b/deck.dck", "a b/o"}, "a b/O.LRN"},
  };
  box_.write("my deck.dck", "CI 1\r\n");
  box_.write("deck.dck", "CI 1\r\n");
  box_.mkdir("a b");
  box_.write("a b/deck.dck", "CI 1\r\n");
  for (const Case& c : cases) {
    const Result r = runCardtag(box_, c.args);
    EXPECT_EQ(r.status, 0) << c.made << "\n" << r.screen << r.errors;
    EXPECT_EQ(box_.read(c.made), lrnLine("CI 1", "CI             007")) << c.made;
    // Two cases make MY OUT.LRN, so a file left behind could let the second pass without writing
    // anything.
    std::filesystem::remove(box_.path(c.made));
  }
  // The program does not split an argument at its spaces, so this counts as one word and is
  // refused like an empty command line.
  const Result joined = runCardtag(box_, {"deck.dck out"});
  EXPECT_EQ(joined.status, 2);
  EXPECT_EQ(joined.screen,
            rows(9, "Parameters required on command line are input file and output file\n"));
}

TEST_F(E2E, TheSameFileUnderAnotherNameIsNeverEmptied) {
  SKIP_UNDER_WINE("a symbolic link");
  box_.write("deck.lrn", "CI 1\r\n");
  // The links have capital names because the program raises the output name. A symbolic link's
  // target is resolved from the link's own folder, so the bare name is enough here, while link()
  // needs both full paths.
  ASSERT_EQ(symlink("deck.lrn", box_.path("LINK.LRN").c_str()), 0);
  ASSERT_EQ(link(box_.path("deck.lrn").c_str(), box_.path("HARD.LRN").c_str()), 0);
  for (const char* output : {"./DECK.LRN", "link.lrn", "hard.lrn"}) {
    const Result r = runCardtag(box_, {"deck.lrn", output});
    EXPECT_EQ(r.status, 2) << output;
    EXPECT_EQ(r.screen, rows(9, "Input file can not equal output file\n")) << output;
    // Opening the deck as output would truncate it before a card was read, so its bytes are
    // checked after each spelling.
    EXPECT_EQ(box_.read("deck.lrn"), "CI 1\r\n") << output;
  }
}

TEST_F(E2E, OutputOnAFullDiskIsCode61) {
  SKIP_UNDER_WINE("a symbolic link to /dev/full");
  box_.write("deck", "CI 1\r\n");
  // On Linux /dev/full opens normally and fails each write with "no space left", so the failure
  // comes from writing and not from opening.
  ASSERT_EQ(symlink("/dev/full", box_.path("OUT.LRN").c_str()), 0);
  const Result r = runCardtag(box_, {"deck", "out"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.screen.find("Disk full in line 0 of module CARDTAG  at address 0000:0006"),
            std::string::npos)
      << r.screen;
}

TEST_F(E2E, DefinitionsFileAlongPath) {
  SKIP_UNDER_WINE("this host's paths and PATH lists");
  // The table is kept for the second folder and then removed here, as a copy in the current
  // directory would be found without PATH.
  const std::string table = box_.read("LEARN.FND");
  ASSERT_EQ(unlink(box_.path("LEARN.FND").c_str()), 0);
  box_.write("deck", "CI 1\r\n");
  box_.mkdir("first");
  box_.mkdir("first/LEARN.FND");  // a directory of that name is passed over
  box_.mkdir("second");
  box_.write("second/learn.fnd", table);
  const std::string first = box_.path("first"), second = box_.path("second");
  const std::string tagged = lrnLine("CI 1", "CI             007");
  // The same two folders as a colon list, a semicolon list, and a list with drive letters and a
  // closing backslash, where the colon after C must not split the entry.
  for (const std::string& path :
       {first + ":" + second, first + ";" + second, "C:" + first + "\\;C:" + second}) {
    const Result r = runCardtag(box_, {"deck", "out"}, {{{"PATH", path}}});
    EXPECT_EQ(r.status, 0) << path;
    EXPECT_EQ(r.screen, "\nLINE:      1  CARD: CI   ERRS:      0\n") << path;
    EXPECT_EQ(box_.read("OUT.LRN"), tagged) << path;
  }
  // With only the first folder listed, the directory named LEARN.FND is the sole candidate, and
  // the search must end as not found.
  const Result none = runCardtag(box_, {"deck", "out"}, {{{"PATH", first}}});
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(none.screen, rows(9,
                              "ERROR: Cannot find LEARN.FND\n"
                              "       Must be in path or current directory\n\n"
                              "       Program terminated\n"));
  // The loop left a tagged line in OUT.LRN, so an empty read shows that the failed run cleared the
  // earlier output.
  EXPECT_EQ(box_.read("OUT.LRN"), "");
}

}  // namespace
}  // namespace cardtag::e2e
