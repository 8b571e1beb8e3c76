/*
 * Checks a subcommand's words in one pass from left to right: options are judged as they are met,
 * operands are counted once the pass is over. The checking functions print nothing; they put the
 * first trouble found into `problem`, in words a caller can give to usageError, which writes them
 * ahead of the usage.
 */
#include "tabletool/tool_usage.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

#include "base/shown_name.h"
#include "messages/line_head.h"
#include "tabletool/tool_help.h"
#include "tabletool/tool_output.h"

namespace cardtag {

std::string quotedWord(FileSystem& files, std::string_view word) {
  return "\"" + shownName(files.nameText(word)) + "\"";
}

int usageError(Host& host, std::string_view what) {
  std::string line = lineHead(kTableToolName);
  line += what;
  host.diagnostics.writeLine(line);
  const std::string usage = usageText();
  // Relies on a newline ending the last line too: `start` then lands on size() and the loop ends.
  for (std::size_t start = 0; start < usage.size();) {
    const std::size_t end = usage.find('\n', start);
    host.diagnostics.writeLine(std::string_view(usage).substr(start, end - start));
    start = end + 1;
  }
  return 2;
}

bool Words::has(std::string_view option) const {
  return std::find(options.begin(), options.end(), option) != options.end();
}

const std::string* Words::value(std::string_view option) const {
  for (const auto& [name, given] : values) {
    if (name == option) return &given;
  }
  return nullptr;
}

bool splitWords(FileSystem& files, const std::vector<std::string>& args,
                const WordsWanted& wanted, Words& words, std::string& problem) {
  const std::string command = std::string(wanted.command) + ": ";
  bool optionsEnded = false;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& word = args[i];
    if (word == "--" && !optionsEnded) {
      optionsEnded = true;
      continue;
    }
    // Valued options are matched whole, before the test for "--", so "-o" is an option where it is
    // listed; any other word with a single dash is an operand.
    const bool valued = !optionsEnded && std::find(wanted.valued.begin(), wanted.valued.end(),
                                                   word) != wanted.valued.end();
    if (!valued && (optionsEnded || word.rfind("--", 0) != 0)) {
      words.operands.push_back(word);
      continue;
    }
    const bool known = valued || std::find(wanted.options.begin(), wanted.options.end(), word) !=
                                     wanted.options.end();
    if (!known) {
      problem = command + "unknown option " + quotedWord(files, word);
    } else if (!words.operands.empty()) {
      problem = command + "option " + quotedWord(files, word) + " after " +
                std::string(*wanted.operands.begin()) + ": options come first";
    } else if (valued && i + 1 == args.size()) {
      problem = command + "option " + quotedWord(files, word) + " needs a value";
    } else if (valued) {
      // Dropping the earlier pair keeps one value for each option: "-o a -o b" leaves b. The ++i
      // steps over the value, so it is taken as it stands even when it begins with "--".
      std::erase_if(words.values, [&](const auto& given) { return given.first == word; });
      words.values.emplace_back(word, args[++i]);
      continue;
    } else {
      if (!words.has(word)) words.options.push_back(word);
      continue;
    }
    return false;
  }
  if (words.operands.size() < wanted.operands.size()) {
    // The count of operands given is the index of the first missing name: one given of two wanted
    // names operand 1.
    problem = command + "missing " + std::string(wanted.operands.begin()[words.operands.size()]);
    return false;
  }
  if (!wanted.moreOperands && words.operands.size() > wanted.operands.size()) {
    problem = command + "extra operand " + quotedWord(files, words.operands[wanted.operands.size()]);
    return false;
  }
  return true;
}

bool parseLineNumber(FileSystem& files, const std::string& word, std::uint64_t& number,
                     std::string& problem) {
  // The empty word needs its own test, as all_of is true of an empty range. Signs and spaces are
  // refused here.
  const bool digits = !word.empty() && std::all_of(word.begin(), word.end(), [](char c) {
    return c >= '0' && c <= '9';
  });
  if (!digits) {
    problem = quotedWord(files, word) + " is not a line number";
    return false;
  }
  // Counts characters, leading zeros included, so a 1 written with 18 zeros before it is refused
  // as well.
  if (word.size() > 18) {
    problem = "line number " + word + " is too large";
    return false;
  }
  // At most 18 digits: the number fits.
  std::from_chars(word.data(), word.data() + word.size(), number);
  if (number == 0) {
    problem = "line number " + word + ": lines count from 1";
    return false;
  }
  return true;
}

}  // namespace cardtag
