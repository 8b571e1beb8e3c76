/*
 * Turns the host's arguments into the two file names of a run, or into the message that says why
 * it can't. commandWordsOf trims and counts the words, parseCommandLine raises their case and
 * checks them, and showCommandMessage prints what was found. A message is a result and comes back
 * with kOk; only too many words is a failure.
 */
#include "run/command_line.h"

#include <array>

#include "host/files.h"

namespace cardtag {

namespace {

constexpr std::size_t kMaxOutputName = 12;

}  // namespace

std::vector<std::string> commandWordsOf(const std::vector<std::string>& arguments) {
  std::vector<std::string> words;
  for (const std::string& argument : arguments) {
    const std::size_t first = argument.find_first_not_of(' ');
    if (first == std::string::npos) continue;
    // Tested before the push, so an eleventh word still gets in and parseCommandLine can tell
    // eleven from ten.
    if (words.size() > kMaxCommandWords) break;
    words.push_back(argument.substr(first, argument.find_last_not_of(' ') + 1 - first));
  }
  return words;
}

Failure parseCommandLine(const std::vector<std::string>& arguments, CommandLine& line) {
  const std::vector<std::string> typed = commandWordsOf(arguments);
  if (typed.size() > kMaxCommandWords) return kSubscriptOutOfRange;
  CommandLine result;
  const std::size_t count = typed.size();
  std::array<std::string, kMaxCommandWords> words;
  for (std::size_t i = 0; i < count; ++i) {
    // Raises by byte range, not by locale, so bytes above 127 stay as they are.
    for (char c : typed[i]) words[i] += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
  }
  if (count != 2) {
    result.message = CommandMessage::notTwoWords;
    line = std::move(result);
    return kOk;
  }
  result.inputName = words[0];
  result.outputName = words[1];
  result.typedInput = typed[0];
  result.typedOutput = typed[1];
  // Looks for the extension anywhere in the raised name: "out.lrn" passes, and so does "OUT.LRNX".
  if (result.outputName.find(kOutputExtension) == std::string::npos) {
    if (result.outputName.find('.') != std::string::npos) {
      result.message = CommandMessage::wrongExtension;
      line = std::move(result);
      return kOk;
    }
    result.outputName += kOutputExtension;
    result.typedOutput += kOutputExtension;
  }
  // Measured after the extension is added: ABCDEFGH becomes 12 characters and passes, ABCDEFGHI
  // becomes 13 and does not.
  if (result.outputName.size() > kMaxOutputName) {
    result.message = CommandMessage::nameTooLong;
  } else if (result.outputName == result.inputName) {
    result.message = CommandMessage::outputIsDeck;
  }
  line = std::move(result);
  return kOk;
}

void showCommandMessage(Screen& screen, CommandMessage message, std::string_view outputName) {
  screen.bell();
  (void)screen.placeCursor(10, 1);
  switch (message) {
    case CommandMessage::notTwoWords:
      screen.printPlain("Parameters required on command line are input file and output file");
      break;
    case CommandMessage::wrongExtension:
      screen.printPlain("Output file must have extension of: ");
      screen.printPlain(kOutputExtension);
      break;
    case CommandMessage::nameTooLong:
      screen.printPlain("Invalid file name: ");
      screen.printPlain(outputName);
      break;
    case CommandMessage::outputIsDeck:
      screen.printPlain("Input file can not equal output file");
      break;
    case CommandMessage::none:
      break;
  }
  screen.lineEnd();
}

}  // namespace cardtag
