// The command line: exactly two words, the input deck and the output file.
//
// A word is what the host handed over whole: each argument, spaces inside
// it included (on Windows the arguments of the command tail,
// base/command_tail.h).  Spaces at a word's start and end are dropped,
// an argument that is empty or only spaces is no word, and a tab is a
// character like any other.  Then a to z become A to Z and, in this
// order: not exactly two words is message A; an output name holding "."
// but not ".LRN" is message B (without any ".", ".LRN" is appended); an
// output name longer than 12 characters is message C; an output name equal
// to the input name is message D.  An eleventh word fails with 9.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "base/failure_codes.h"
#include "screen/screen.h"

namespace cardtag {

// The messages A to D, in the order they are looked for.
enum class CommandMessage {
  none,
  notTwoWords,     // A: not exactly two words
  wrongExtension,  // B: an output name with an extension that is not .LRN
  nameTooLong,     // C: an output name longer than 12 characters
  outputIsDeck,    // D: the output name is the input deck's
};

// The most words a command line may have: one more fails with code 9.
inline constexpr std::size_t kMaxCommandWords = 10;

struct CommandLine {
  CommandMessage message = CommandMessage::none;
  std::string inputName;
  std::string outputName;  // after the extension rule
  // The same two as typed, case kept (the extension as it was added), for
  // naming a file that never opened.
  std::string typedInput;
  std::string typedOutput;
};

// The words of the arguments, case kept.  Stops after the eleventh.
std::vector<std::string> commandWordsOf(const std::vector<std::string>& arguments);

// The command line of `arguments` into `line`; code 9 for more words than
// kMaxCommandWords, and then `line` is left as it was.
[[nodiscard]] Failure parseCommandLine(const std::vector<std::string>& arguments,
                                       CommandLine& line);

// Sounds the bell and prints the message on row 10, column 1.  For
// message C the output name follows the label, on row 11 when it does not
// fit beside it.
void showCommandMessage(Screen& screen, CommandMessage message, std::string_view outputName);

}  // namespace cardtag
