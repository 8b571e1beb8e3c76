#include "tabletool/tool_usage.h"

#include <algorithm>
#include <cstdint>

#include "base/shown_name.h"

namespace cardtag {

namespace {

constexpr std::string_view kHelp =
    "\n"
    "  list [--json] FILE\n"
    "                the header values of the definitions file FILE, then every\n"
    "                entry: number, key length, key, name (--json: for scripts)\n"
    "  check FILE    what will surprise cardtag: a file shorter than its header,\n"
    "                an empty name block, entries out of key order, entries that\n"
    "                never match, names that stand twice, empty keys, a missing\n"
    "                BLANK_LINE, ASCII_LINE, CI or *, and header values cardtag\n"
    "                refuses\n"
    "  build [--sort] NAMES OUT\n"
    "                a definitions file OUT from NAMES, one name a line, in the\n"
    "                order given (--sort: in ascending key order); blank lines,\n"
    "                spaces around a name, control bytes and a name out of key\n"
    "                order are warned about\n"
    "  explain [--warnings | --summary] [--json] TABLE DECK [LINE...]\n"
    "                why each card of DECK (or each LINE) gets its card type\n"
    "                from TABLE (--warnings: only the cards with a warning;\n"
    "                --summary: counts; --json: JSON for scripts)\n"
    "  compare OLD NEW DECK\n"
    "                the cards of DECK whose card type the change from table\n"
    "                OLD to table NEW moves\n"
    "\n"
    "Names are read as cardtag reads them (\\ or / between folders, any case)\n"
    "and refused for the same reasons. -- ends the options.\n"
    "\n"
    "Exit status: for every subcommand, 0 done and nothing found, 1 done and\n"
    "something found (check: a finding; compare: a card that differs), 2 not\n"
    "done: a usage error, a file that could not be read or written, a table\n"
    "cardtag would refuse, a deck with no data or a line past its end.\n"
    "\n"
    "The manual: " CARDTAG_TABLE_MANUAL "\n";

}  // namespace

std::string usageText() {
  return "usage: cardtag-table list [--json] FILE\n"
         "       cardtag-table check FILE\n"
         "       cardtag-table build [--sort] NAMES OUT\n"
         "       cardtag-table explain [--warnings | --summary] [--json] TABLE DECK\n"
         "                             [LINE...]\n"
         "       cardtag-table compare OLD NEW DECK\n"
         "       cardtag-table --help | --version\n";
}

std::string helpText() { return usageText() + std::string(kHelp); }

std::string versionText() { return "cardtag-table " CARDTAG_VERSION "\n"; }

std::string quotedWord(FileSystem& files, std::string_view word) {
  return "\"" + shownName(files.nameText(word)) + "\"";
}

int usageError(Host& host, std::string_view what) {
  std::string line = "cardtag-table: ";
  line += what;
  host.diagnostics.writeLine(line);
  const std::string usage = usageText();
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
    if (optionsEnded || word.rfind("--", 0) != 0) {
      words.operands.push_back(word);
      continue;
    }
    const bool known = std::find(wanted.options.begin(), wanted.options.end(), word) !=
                       wanted.options.end();
    if (!known) {
      problem = command + "unknown option " + quotedWord(files, word);
    } else if (!words.operands.empty()) {
      problem = command + "option " + quotedWord(files, word) + " after " +
                std::string(*wanted.operands.begin()) + ": options come first";
    } else {
      if (!words.has(word)) words.options.push_back(word);
      continue;
    }
    return false;
  }
  if (words.operands.size() < wanted.operands.size()) {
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
  const bool digits = !word.empty() && std::all_of(word.begin(), word.end(), [](char c) {
    return c >= '0' && c <= '9';
  });
  if (!digits) {
    problem = quotedWord(files, word) + " is not a line number";
    return false;
  }
  if (word.size() > 18) {
    problem = "line number " + word + " is too large";
    return false;
  }
  number = 0;
  for (char c : word) number = number * 10 + static_cast<std::uint64_t>(c - '0');
  if (number == 0) {
    problem = "line number " + word + ": lines count from 1";
    return false;
  }
  return true;
}

}  // namespace cardtag
