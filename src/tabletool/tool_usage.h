// cardtag-table's command line: each subcommand's words split into options
// and operands, with the word that is wrong named when they do not fit,
// followed by the usage (tool_help.h).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/host.h"

namespace cardtag {

// A word of the command line as standard error shows it: in double quotes,
// the host's text of it (FileSystem::nameText) as shownName() writes it.
std::string quotedWord(FileSystem& files, std::string_view word);

// Tells on standard error what is wrong ("cardtag-table: " and `what`),
// then the usage; the status for a usage error, 2.
int usageError(Host& host, std::string_view what);

// A subcommand's words after its name: the options it takes stand before
// the first operand; `operands` names the operands it needs, in order;
// with `moreOperands` it takes any number after them.  The options in
// `valued` take the word after them as their value ("-o FILE").
struct WordsWanted {
  std::string_view command;
  std::initializer_list<std::string_view> options;
  std::initializer_list<std::string_view> operands;
  bool moreOperands = false;
  std::initializer_list<std::string_view> valued = {};
};

struct Words {
  std::vector<std::string> options;   // each once, however often given
  std::vector<std::string> operands;  // as given
  // A valued option and its value, the last given winning.
  std::vector<std::pair<std::string, std::string>> values;
  bool has(std::string_view option) const;
  // The option's value; null when it was not given.
  const std::string* value(std::string_view option) const;
};

// Splits args[1...] (args[0] is the subcommand) into `words`; false with
// what is wrong in `problem`: an option it does not take, one after an
// operand, a valued option with no word after it, a missing operand (by
// its name) or one too many.  A word that
// begins with "--" is an option, up to the first "--", which ends the
// options: every word after it is an operand.
bool splitWords(FileSystem& files, const std::vector<std::string>& args,
                const WordsWanted& wanted, Words& words, std::string& problem);

// A line number of a deck: 1 or more in decimal; false with what is wrong
// with the word in `problem`.
bool parseLineNumber(FileSystem& files, const std::string& word, std::uint64_t& number,
                     std::string& problem);

}  // namespace cardtag
