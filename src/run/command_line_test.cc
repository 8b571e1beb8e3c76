/*
 * Checks the parser and the message display separately, each from a table of cases. The first test
 * gives whole command tails to parseCommandLine and compares the failure, the message and the
 * upper-case names. The second prints each message on a screen and reads rows 10 and 11 back. A
 * failed expectation does not stop the loop, so one run shows every case that differs.
 */
#include "run/command_line.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace cardtag {
namespace {

// Cases sit on both sides of each limit: ten words against eleven, and output names of 12
// characters against 13.
TEST(ParseCommandLine, WordsMessagesAndNames) {
  using M = CommandMessage;
  struct Case {
    std::string tail;
    Failure failure;
    M message;
    std::string input, output;
  } cases[] = {
      {"", kOk, M::a, "", ""},
      {"    ", kOk, M::a, "", ""},
      {"deck", kOk, M::a, "", ""},
      {"a b c", kOk, M::a, "", ""},
      {"1 2 3 4 5 6 7 8 9 10", kOk, M::a, "", ""},
      {"1 2 3 4 5 6 7 8 9 10 11", kSubscriptOutOfRange, M::none, "", ""},
      {"deck\tout", kOk, M::a, "", ""},
      {"  deck   out  ", kOk, M::none, "DECK", "OUT.LRN"},
      {"deck.dat out", kOk, M::none, "DECK.DAT", "OUT.LRN"},
      {"deck out.lrn", kOk, M::none, "DECK", "OUT.LRN"},
      {"deck OUT.LRNX", kOk, M::none, "DECK", "OUT.LRNX"},
      {"deck C:\\A.LRN", kOk, M::none, "DECK", "C:\\A.LRN"},
      {"deck OUT.TXT", kOk, M::b, "DECK", "OUT.TXT"},
      {"deck OUT.", kOk, M::b, "DECK", "OUT."},
      {"deck ..\\OUT", kOk, M::b, "DECK", "..\\OUT"},
      {"deck ABCDEFGH", kOk, M::none, "DECK", "ABCDEFGH.LRN"},
      {"deck ABCDEFGHI", kOk, M::c, "DECK", "ABCDEFGHI.LRN"},
      {"deck ABCDEFGHI.LRN", kOk, M::c, "DECK", "ABCDEFGHI.LRN"},
      {"deck C:\\DATA\\A.LRN", kOk, M::c, "DECK", "C:\\DATA\\A.LRN"},
      {"DECK.LRN deck", kOk, M::d, "DECK.LRN", "DECK.LRN"},
      {"deck deck", kOk, M::none, "DECK", "DECK.LRN"},
      {"x.txt y.txt", kOk, M::b, "X.TXT", "Y.TXT"},  // B before D
      {"\xe4"
       "ck out",
       kOk, M::none,
       "\xe4"
       "CK",
       "OUT.LRN"},  // only a to z are raised
  };
  for (const Case& c : cases) {
    const CommandLine got = parseCommandLine(c.tail);
    EXPECT_EQ(got.failure, c.failure) << "'" << c.tail << "'";
    EXPECT_EQ(got.message, c.message) << "'" << c.tail << "'";
    // With message A or a failure the parser returns before it sets the names, so there is nothing
    // to compare.
    if (c.message != M::a && c.failure == kOk) {
      EXPECT_EQ(got.inputName, c.input) << "'" << c.tail << "'";
      EXPECT_EQ(got.outputName, c.output) << "'" << c.tail << "'";
    }
  }
}

TEST(ShowCommandMessage, OnRowTenWithTheBell) {
  struct Case {
    CommandMessage message;
    std::string name;
    // The label takes 19 characters, so a name of 62 would make 81; it is expected whole on row
    // 11.
    std::string row10, row11;
  } cases[] = {
      {CommandMessage::a, "", "Parameters required on command line are input file and output file",
       ""},
      {CommandMessage::b, "X.TXT", "Output file must have extension of: .LRN", ""},
      {CommandMessage::c, "ABCDEFGHI.LRN", "Invalid file name: ABCDEFGHI.LRN", ""},
      {CommandMessage::c, std::string(62, 'N'), "Invalid file name:", std::string(62, 'N')},
      {CommandMessage::d, "", "Input file can not equal output file", ""},
  };
  for (const Case& c : cases) {
    // A new screen for each case keeps rows and bell counts from carrying over, so one bell is
    // expected every time.
    Screen s;
    showCommandMessage(s, c.message, c.name);
    EXPECT_EQ(trimmedRow(s, 10), c.row10);
    EXPECT_EQ(trimmedRow(s, 11), c.row11);
    EXPECT_EQ(s.bellCount(), 1u);
  }
}

}  // namespace
}  // namespace cardtag
