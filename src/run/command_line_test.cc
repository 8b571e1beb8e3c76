/*
 * Checks the command line in three stages: how arguments or a raw tail become words, how words
 * become names or a message, and where the message lands on the screen. Each test walks a table of
 * cases, and the first two label a failing case with its input.
 */
#include "run/command_line.h"

#include <gtest/gtest.h>

#include "base/command_tail.h"
#include "test_support.h"

namespace cardtag {
namespace {

// Brackets each item, so that a space inside a word can't be mistaken for a gap between two: {[my
// deck.dck][my out]}.
std::string shownList(const std::vector<std::string>& list) {
  std::string text = "{";
  for (const std::string& item : list) text += "[" + item + "]";
  return text + "}";
}

// Copies each wide character into one char, which keeps its value only for ASCII; the tails here
// must stay within that.
std::vector<std::string> narrow(const std::vector<std::wstring>& wide) {
  std::vector<std::string> result;
  for (const std::wstring& w : wide) result.emplace_back(w.begin(), w.end());
  return result;
}

// What the host hands over, as argument lists (POSIX) or raw command
// tails (Windows, ASCII here), and the words made of them.
TEST(CommandWords, EachArgumentWholeAndEachTailByItsQuotes) {
  using Words = std::vector<std::string>;
  // A case fills either arguments or tail. With arguments empty the tail is split instead, so an
  // empty argument list can't be tested in this table; ParseCommandLine has that case.
  struct Case {
    Words arguments;
    std::wstring tail;  // used when arguments is empty
    Words words;
  } cases[] = {
      {{"deck", "out"}, L"", {"deck", "out"}},
      {{"my deck.dck", "my out"}, L"", {"my deck.dck", "my out"}},
      {{"  deck  ", "out "}, L"", {"deck", "out"}},
      {{"", "   ", "deck", "", "out"}, L"", {"deck", "out"}},
      {{"deck out"}, L"", {"deck out"}},
      {{"deck\tout"}, L"", {"deck\tout"}},
      {{"deck\\a b", "\"x\""}, L"", {"deck\\a b", "\"x\""}},
      {{}, L"deck out", {"deck", "out"}},
      {{}, L"  deck   out  ", {"deck", "out"}},
      {{}, L"deck\tout", {"deck\tout"}},
      {{}, L"\"deck.dat\" out", {"deck.dat", "out"}},
      {{}, L"\"my deck.dck\" \"my out\"", {"my deck.dck", "my out"}},
      {{}, L"a\"b c\"d e", {"ab cd", "e"}},
      {{}, L"deck \"my out", {"deck", "my out"}},
      {{}, L"deck \"my out  ", {"deck", "my out"}},
      {{}, L"\"deck out\"", {"deck out"}},
      {{}, L"\"\" deck \"  \" out \"\"", {"deck", "out"}},
      {{}, L"\" deck\"x out", {"deckx", "out"}},
      {{}, L"C:\\\"A B\\\" out", {"C:\\A B\\", "out"}},
      {{}, L"d\\\"e f\" out", {"d\\e f", "out"}},
  };
  for (const Case& c : cases) {
    // Tails go through splitCommandTail first and then the same trimming as arguments. A quote may
    // open in the middle of a word, as in a"b c"d, which gives "ab cd", and one left open runs to
    // the end of the tail.
    const Words arguments = c.arguments.empty() ? narrow(splitCommandTail(c.tail)) : c.arguments;
    const std::string shown =
        c.arguments.empty() ? std::string(c.tail.begin(), c.tail.end()) : shownList(c.arguments);
    EXPECT_EQ(shownList(commandWordsOf(arguments)), shownList(c.words)) << shown;
  }
}

// Fixes the order of the checks as well as their results: "x.txt y.txt" must give the extension
// message, and ten words followed by blank arguments must count as ten, not as too many.
TEST(ParseCommandLine, WordsMessagesAndNames) {
  using M = CommandMessage;
  // With eleven words the expected message is none, because parseCommandLine leaves its target
  // alone when it fails, and got still holds its defaults.
  struct Case {
    std::vector<std::string> arguments;
    Failure failure;
    M message;
    std::string input, output;
  } cases[] = {
      {{}, kOk, M::notTwoWords, "", ""},
      {{"    "}, kOk, M::notTwoWords, "", ""},
      {{"deck"}, kOk, M::notTwoWords, "", ""},
      {{"deck out"}, kOk, M::notTwoWords, "", ""},
      {{"a", "b", "c"}, kOk, M::notTwoWords, "", ""},
      {{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}, kOk, M::notTwoWords, "", ""},
      {{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"}, kSubscriptOutOfRange, M::none, "",
       ""},
      {{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", " ", ""}, kOk, M::notTwoWords, "", ""},
      {{"deck\tout"}, kOk, M::notTwoWords, "", ""},
      {{"  deck ", " out  "}, kOk, M::none, "DECK", "OUT.LRN"},
      {{"my deck.dck", "my out"}, kOk, M::none, "MY DECK.DCK", "MY OUT.LRN"},
      {{"deck", "a b c d e f"}, kOk, M::nameTooLong, "DECK", "A B C D E F.LRN"},
      {{"deck.dat", "out"}, kOk, M::none, "DECK.DAT", "OUT.LRN"},
      {{"deck", "out.lrn"}, kOk, M::none, "DECK", "OUT.LRN"},
      {{"deck", "OUT.LRNX"}, kOk, M::none, "DECK", "OUT.LRNX"},
      {{"deck", "C:\\A.LRN"}, kOk, M::none, "DECK", "C:\\A.LRN"},
      {{"deck", "OUT.TXT"}, kOk, M::wrongExtension, "DECK", "OUT.TXT"},
      {{"deck", "OUT."}, kOk, M::wrongExtension, "DECK", "OUT."},
      {{"deck", "..\\OUT"}, kOk, M::wrongExtension, "DECK", "..\\OUT"},
      {{"deck", "ABCDEFGH"}, kOk, M::none, "DECK", "ABCDEFGH.LRN"},
      {{"deck", "ABCDEFGHI"}, kOk, M::nameTooLong, "DECK", "ABCDEFGHI.LRN"},
      {{"deck", "ABCDEFGHI.LRN"}, kOk, M::nameTooLong, "DECK", "ABCDEFGHI.LRN"},
      {{"deck", "C:\\DATA\\A.LRN"}, kOk, M::nameTooLong, "DECK", "C:\\DATA\\A.LRN"},
      {{"DECK.LRN", "deck"}, kOk, M::outputIsDeck, "DECK.LRN", "DECK.LRN"},
      {{"deck", "deck"}, kOk, M::none, "DECK", "DECK.LRN"},
      {{"x.txt", "y.txt"}, kOk, M::wrongExtension, "X.TXT", "Y.TXT"},  // B before D
      {{"\xe4"
        "ck",
        "out"},
       kOk, M::none,
       "\xe4"
       "CK",
       "OUT.LRN"},  // only a to z are raised
  };
  for (const Case& c : cases) {
    const std::string shown = shownList(c.arguments);
    CommandLine got;
    EXPECT_EQ(parseCommandLine(c.arguments, got), c.failure) << shown;
    EXPECT_EQ(got.message, c.message) << shown;
    // Names are compared only where the parser fills them in: with a count other than two it
    // returns before it sets them, and on failure it never hands over its result.
    if (c.message != M::notTwoWords && c.failure == kOk) {
      EXPECT_EQ(got.inputName, c.input) << shown;
      EXPECT_EQ(got.outputName, c.output) << shown;
    }
  }
}

// The 62-character name is the wrapping case: the label takes 19 characters, 81 in all, and the
// name is expected whole on row 11 instead of being split across the two rows.
TEST(ShowCommandMessage, OnRowTenWithTheBell) {
  struct Case {
    CommandMessage message;
    std::string name;
    std::string row10, row11;
  } cases[] = {
      {CommandMessage::notTwoWords, "", "Parameters required on command line are input file and output file",
       ""},
      {CommandMessage::wrongExtension, "X.TXT", "Output file must have extension of: .LRN", ""},
      {CommandMessage::nameTooLong, "ABCDEFGHI.LRN", "Invalid file name: ABCDEFGHI.LRN", ""},
      {CommandMessage::nameTooLong, std::string(62, 'N'), "Invalid file name:", std::string(62, 'N')},
      {CommandMessage::outputIsDeck, "", "Input file can not equal output file", ""},
  };
  for (const Case& c : cases) {
    // A new screen for each case, so text and bells of one case can't satisfy the next.
    Screen s;
    showCommandMessage(s, c.message, c.name);
    EXPECT_EQ(trimmedRow(s, 10), c.row10);
    EXPECT_EQ(trimmedRow(s, 11), c.row11);
    // Taken after the rows are read; exactly one bell is due whatever the message.
    EXPECT_EQ(s.takePendingBells(), 1);
  }
}

}  // namespace
}  // namespace cardtag
