/*
 * Walks the tail once with two flags: `quoted` decides whether a space separates, `inArgument`
 * whether there is an argument to store, even an empty one.
 */
#include "base/command_tail.h"

namespace cardtag {

std::vector<std::wstring> splitCommandTail(std::wstring_view tail) {
  std::vector<std::wstring> arguments;
  std::wstring argument;
  bool inArgument = false;
  bool quoted = false;
  for (const wchar_t c : tail) {
    if (c == L'"') {
      quoted = !quoted;
      inArgument = true;
    } else if (c == L' ' && !quoted) {
      if (inArgument) arguments.push_back(std::move(argument));
      // A moved-from string has no promised content, so it is emptied before reuse.
      argument.clear();
      inArgument = false;
    } else {
      argument += c;
      inArgument = true;
    }
  }
  if (inArgument) arguments.push_back(std::move(argument));
  return arguments;
}

}  // namespace cardtag
