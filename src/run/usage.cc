#include "run/usage.h"

#include <string>

#include "host/host_words.h"

namespace cardtag {

namespace {

constexpr std::string_view kUsageStart =
    "usage: cardtag DECK OUT\n";
constexpr std::string_view kUsageText =
    "\n"
    "Gives every card (line) of the input deck DECK its card type from the table\n"
    "in LEARN.FND and writes the copy OUT.LRN, every card cut or padded to 98\n"
    "characters with its type's name and number in columns 81 to 98.\n"
    "\n"
    "  DECK  the input deck, a text file whose lines end in CR LF\n"
    "  OUT   the output file; .LRN is appended when it holds no \".\", and it may\n"
    "        be at most 12 characters long and must not name DECK\n"
    "\n"
    "Both names are raised to upper case.  LEARN.FND is looked for in the current\n"
    "directory, then in each directory of PATH; cardtag-table lists, checks and\n"
    "builds it (see cardtag-table --help).\n"
    "\n"
    "Exit status: 0 converted (warnings included), 1 a failure (11 or more\n"
    "words on the command line too), 2 a refused command line,\n";
constexpr std::string_view kUsageEnd =
    "\n"
    "Failures and warnings are also written to standard error.\n"
    "\n"
    "The manual: " CARDTAG_MANUAL "\n";

constexpr std::string_view kVersion = "cardtag " CARDTAG_VERSION "\n";

}  // namespace

std::string exampleTable(std::string_view programFolder) {
  // Both relative to the prefix; empty where the build knows no prefix.
  constexpr std::string_view bin = CARDTAG_INSTALL_BINDIR;
  constexpr std::string_view table = CARDTAG_EXAMPLE_TABLE_IN_PREFIX;
  if (!bin.empty() && !table.empty() && programFolder.size() > bin.size() &&
      programFolder.ends_with(bin) && programFolder[programFolder.size() - bin.size() - 1] == '/')
    return std::string(programFolder.substr(0, programFolder.size() - bin.size())) +
           std::string(table);
  return CARDTAG_EXAMPLE_TABLE;
}

std::string_view standaloneText(const std::vector<std::string>& words) {
  // The second usage line with the host's own word for help.
  static const std::string usage =
      std::string(kUsageStart) + "       cardtag --help | -h" +
      (kHostHelpWord.empty() ? std::string() : " | " + std::string(kHostHelpWord)) +
      " | --version\n" + std::string(kUsageText) + std::string(kStopStatusesHelp) +
      std::string(kUsageEnd);
  if (words.size() != 1) return {};
  if (words[0] == "--help" || words[0] == "-h" || isHostHelpWord(words[0])) return usage;
  if (words[0] == "--version") return kVersion;
  return {};
}

}  // namespace cardtag
