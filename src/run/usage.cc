/*
 * Picks the text that replaces a run and returns it instead of printing it; an empty string tells
 * the caller to go on. The help is joined from constants here and from host-dependent parts, so
 * the pieces must keep their order and their line breaks.
 */
#include "run/usage.h"

#include <string>

#include "host/host_words.h"
#include "messages/installed_files.h"

namespace cardtag {

namespace {

// Only the first usage line is fixed; the second is built in standaloneText().
constexpr std::string_view kUsageStart =
    "usage: cardtag DECK OUT\n";
// Stops inside the exit status sentence, because kStopStatusesHelp follows directly.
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
    "words on the command line too), 2 a refused command line (a standard\n"
    "output or error that is DECK or LEARN.FND too), ";
// The leading newline closes the status line, and the manual's place completes the last one.
constexpr std::string_view kUsageEnd =
    "\n"
    "Failures and warnings are also written to standard error.\n"
    "\n"
    "The manual: ";

constexpr std::string_view kVersion = "cardtag " CARDTAG_VERSION "\n";

}  // namespace

std::string standaloneText(const std::vector<std::string>& words, Environment& environment) {
  // Also keeps words[0] from being read when there are no words.
  if (words.size() != 1) return {};
  if (isHelpWord(words[0])) {
    // The second usage line with the host's own word for help.
    return std::string(kUsageStart) + "       cardtag --help | -h" +
           (kHostHelpWord.empty() ? std::string() : " | " + std::string(kHostHelpWord)) +
           " | --version\n" + std::string(kUsageText) + std::string(kStopStatusesHelp) +
           std::string(kUsageEnd) + manualOf("cardtag", environment.programFolder()) + "\n";
  }
  // The match is exact, so "--VERSION" yields the empty text.
  if (words[0] == "--version") return std::string(kVersion);
  return {};
}

}  // namespace cardtag
