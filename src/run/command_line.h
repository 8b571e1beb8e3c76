// The command line: exactly two words, the input deck and the output file.
//
// The tail loses its leading spaces, a to z become A to Z, and the words
// are what lies between single spaces (a tab is part of a word).  Then, in
// this order: not exactly two words is message A; an output name holding
// "." but not ".LRN" is message B (without any ".", ".LRN" is appended);
// an output name longer than 12 characters is message C; an output name
// equal to the input name is message D.  An eleventh word fails with 9.
#pragma once

#include <string>
#include <string_view>

#include "platform/failure_codes.h"
#include "platform/screen.h"

namespace cardtag {

enum class CommandMessage { none, a, b, c, d };

struct CommandLine {
  Failure failure = kOk;
  CommandMessage message = CommandMessage::none;
  std::string inputName;
  std::string outputName;  // after the extension rule
  // The same two as typed, case kept (the extension as it was added), for
  // naming a file that never opened.
  std::string typedInput;
  std::string typedOutput;
};

CommandLine parseCommandLine(std::string_view tail);

// Sounds the bell and prints the message on row 10, column 1.  For
// message C the output name follows the label, on row 11 when it does not
// fit beside it.
void showCommandMessage(Screen& screen, CommandMessage message, std::string_view outputName);

}  // namespace cardtag
