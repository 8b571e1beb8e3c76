// The command line on arbitrary arguments (the input split at NUL bytes):
// every accepted pair of names obeys the rules, and every message can be
// shown.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "run/command_line.h"
#include "screen/screen.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace cardtag;
  const std::string input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> arguments(1);
  for (char c : input) {
    if (c == '\0') {
      arguments.emplace_back();
    } else {
      arguments.back() += c;
    }
  }
  CommandLine command;
  if (const Failure f = parseCommandLine(arguments, command); f != kOk) {
    if (f != kSubscriptOutOfRange) std::abort();
    return 0;
  }
  if (command.message == CommandMessage::none) {
    const std::string& in = command.inputName;
    const std::string& out = command.outputName;
    if (in.empty() || out.empty() || out.size() > 12 || in == out) std::abort();
    if (out.find(".LRN") == std::string::npos) std::abort();
    for (const std::string* name : {&in, &out}) {
      if (name->front() == ' ' || name->back() == ' ') std::abort();
      for (char c : *name) {
        if (c >= 'a' && c <= 'z') std::abort();
      }
    }
  }
  Screen screen;
  showCommandMessage(screen, command.message, command.outputName);
  return 0;
}
