/*
 * Turns a command tail into two file names or the reason they are refused, and puts that reason on
 * the screen. The parser splits an upper-case copy of the tail and keeps the typed spelling beside
 * it, then tests the word count, the extension, the length and the equality of the names in that
 * order, so the first rule broken decides the message. The caller passes the message on to
 * showCommandMessage.
 */
#include "run/command_line.h"

#include <array>

namespace cardtag {

namespace {

constexpr std::string_view kOutputExtension = ".LRN";
constexpr std::size_t kMaxWords = 10;
constexpr std::size_t kMaxOutputName = 12;

}  // namespace

CommandLine parseCommandLine(std::string_view tail) {
  CommandLine result;
  std::string text;
  const std::size_t start = tail.find_first_not_of(' ');
  if (start != std::string_view::npos)
    tail.remove_prefix(start);
  else
    tail = {};
  for (char c : tail) text += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
  // The added space ends the last word too, so the search for a space below always finds one.
  text += ' ';

  // The case mapping keeps every byte in its place, so a word's place in
  // `text` is its place in `tail` too.
  std::array<std::string, kMaxWords> words;
  std::array<std::string_view, kMaxWords> typed;
  std::size_t count = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    if (text[pos] == ' ') {
      ++pos;
      continue;
    }
    const std::size_t space = text.find(' ', pos);
    // Tested only when another word begins, so spaces after the tenth word do no harm; the names
    // stay empty on this return.
    if (count == kMaxWords) {
      result.failure = kSubscriptOutOfRange;
      return result;
    }
    typed[count] = tail.substr(pos, space - pos);
    words[count++] = text.substr(pos, space - pos);
    pos = space;
  }
  if (count != 2) {
    result.message = CommandMessage::a;
    return result;
  }
  result.inputName = words[0];
  result.outputName = words[1];
  result.typedInput = typed[0];
  result.typedOutput = typed[1];
  // Found anywhere in the name, not just at its end: OUT.LRNX passes unchanged.
  if (result.outputName.find(kOutputExtension) == std::string::npos) {
    if (result.outputName.find('.') != std::string::npos) {
      result.message = CommandMessage::b;
      return result;
    }
    result.outputName += kOutputExtension;
    result.typedOutput += kOutputExtension;
  }
  // Measured with the extension: ABCDEFGH becomes 12 characters and passes, ABCDEFGHI becomes 13
  // and is refused.
  if (result.outputName.size() > kMaxOutputName) {
    result.message = CommandMessage::c;
  } else if (result.outputName == result.inputName) {
    result.message = CommandMessage::d;
  }
  return result;
}

void showCommandMessage(Screen& screen, CommandMessage message, std::string_view outputName) {
  screen.bell();
  (void)screen.placeCursor(10, 1);
  switch (message) {
    case CommandMessage::a:
      screen.printPlain("Parameters required on command line are input file and output file");
      break;
    case CommandMessage::b:
      screen.printPlain("Output file must have extension of: ");
      screen.printPlain(kOutputExtension);
      break;
    case CommandMessage::c:
      screen.printPlain("Invalid file name: ");
      screen.printPlain(outputName);
      break;
    case CommandMessage::d:
      screen.printPlain("Input file can not equal output file");
      break;
    case CommandMessage::none:
      break;
  }
  screen.lineEnd();
}

}  // namespace cardtag
