/*
 * Builds the texts cardtag-table gives about itself: the usage lines, the general help, the full
 * help of one command and the version line. The command texts come from one constant table, which
 * the usage and general help walk from top to bottom and the command help searches by name. The
 * passages that depend on the classifier's rules are put together from kRules and kAssignedNames
 * on each call, so they follow those tables. Each public function returns a new string and prints
 * nothing; no state is kept between calls, so their order does not matter.
 */
#include "tabletool/tool_help.h"

#include "convert/rules.h"
#include "host/host_words.h"

namespace cardtag {

namespace {

// One row of the table below. Its fields are all string views, set there by position, so two texts
// given in the wrong order would still compile and would only show in the printed help.
struct CommandHelp {
  // The word commandHelpText compares with its argument, and the one commandPart tests. The
  // synopsis spells the command again, and nothing ties the two spellings together, so a rename
  // has to change both.
  std::string_view name;
  // After "cardtag-table ": one line a form of the command; a line that
  // begins with spaces goes on the one before.
  std::string_view synopsis;
  // What it does, in a few words, for the short help.
  std::string_view summary;
  // Whole lines, after the synopsis; each "@" is the command's generated
  // part (commandPart).
  std::string_view reference;
  // Printed as it stands under "Exit status:". It ends with its own line break, which is what
  // leaves a blank line before the manual's place.
  std::string_view exitStatus;
};

// The order here is the order in which usageText and helpText list the commands. Limits and
// defaults quoted in the texts, such as the 501st name or the 5000 cards, are plain words not
// taken from constants, so they have to be edited when the behaviour changes. An "@" cannot stand
// in a reference as an ordinary character, since commandHelpText replaces each one.
constexpr CommandHelp kCommands[] = {
    {"list", "list [--json] FILE", "a table's header values and its entries",
     "Prints the header values nameBlockOffset and nameBlockSize of the definitions\n"
     "file FILE, read with cardtag's own loader, then one line per entry: the table\n"
     "number (three digits, as in the tag), the key length, the key and the whole\n"
     "name, in double quotes.  A byte below 32 and 127 is written as a backslash and\n"
     "three octal digits (\\011 for a tab), a byte above 127 as its code page 437\n"
     "character, and a double quote or a backslash inside the quotes after a\n"
     "backslash; every report writes names and keys so.\n"
     "\n"
     "  --json  one JSON object for scripts instead: nameBlockOffset, nameBlockSize\n"
     "          and entries, an array of objects with number (from 1), key and\n"
     "          name, decoded from code page 437; entries is null for a table\n"
     "          cardtag would refuse\n",
     "0 listed; 2 not done: a usage error, a file that could not be read, a table\n"
     "cardtag would refuse (its header values are still printed).\n"},
    {"check", "check FILE", "what in a table will surprise cardtag",
     "Prints one line for each thing in the definitions file FILE that will\n"
     "surprise cardtag's classifier:\n"
     "  - what cardtag notes of a table: a file shorter than its 80-byte header,\n"
     "    an empty name block (the table is then one entry with an empty name);\n"
     "  - an entry whose key no card can begin with: a key holding a carriage\n"
     "    return that does not follow a line feed, or a Ctrl-Z, or whose first 80\n"
     "    characters are spaces;\n"
     "  - an entry whose key is less than an earlier entry's, with the cards the\n"
     "    early stop of the key scan keeps from it, and an entry never matched;\n"
     "  - a whole name that stands twice, an empty key, and each group of entries\n"
     "    that share a key, with what the cards beginning with it get;\n"
     "  - a name of 16 or more characters, which covers its number in the tag (16\n"
     "    characters keep its last two digits, 17 its last one, 18 none);\n"
     "@"
     "  - header values cardtag would refuse, with the code it would end with, and\n"
     "    what says that the file is no definitions file at all.\n"
     "An entry that a rule gives cards by its whole name is never called\n"
     "unmatchable: check says the key scan never reaches it, and what the rule\n"
     "still gives it.\n",
     "0 nothing found; 1 something found; 2 not done: a usage error, a file that\n"
     "could not be read, a table cardtag would refuse.\n"},
    {"build", "build [--sort] NAMES OUT", "a table from a file of names, one a line",
     "Writes the definitions file OUT from the text file NAMES, one name a line (LF\n"
     "or CR LF line ends): an 80-byte header, then the names from byte 80, each\n"
     "followed by a NUL byte, in the order given.\n"
     "\n"
     "  --sort  the names in ascending key order (a key is a name up to its first\n"
     "          \"_\"), names of equal keys keeping their order\n"
     "\n"
     "OUT is replaced whole or not at all, keeping its mode; a symbolic link has\n"
     "the file it names replaced, and a link to nothing is refused.\n"
     "\n"
     "Refused at the first byte that makes it so, and nothing written: a name\n"
     "holding a NUL byte, a 501st name, a name longer than 32767 bytes; and an\n"
     "output that is NAMES itself (a link to it too).  Warned of on standard error\n"
     "as NAMES:LINE: warning: ..., and the table written all the same: blank\n"
     "lines, names that begin or end with a space or hold a control byte, names of\n"
     "16 or more characters (how many digits of the number their tag keeps), the\n"
     "first name out of key order (without --sort), and a file with no names.  A\n"
     "names file saved with a UTF-8 byte-order mark or as UTF-16 text first gets\n"
     "the note cardtag gives such a deck.\n",
     "0 written; 2 not done: a usage error, a file that could not be read or\n"
     "written, a name refused; 130, 143, 129 stopped while it built, OUT as it was.\n"},
    {"explain",
     "explain [--warnings | --summary] [--json] TABLE DECK\n"
     "        [LINE...]",
     "why each card of a deck gets its card type",
     "Reads DECK with cardtag's reader, classifies every card with its classifier\n"
     "and the table TABLE, and prints one line per card, LINE: OUTCOME: WHY | CARD.\n"
     "The outcome is tagged (the type's number and name), no match, mults, or\n"
     "internal error (the name no entry has).  WHY names the rule that decided:\n"
     "blank in the first 80 characters, free format on since line N, or the key\n"
     "scan, after the *FREE, *FIX or ER switch the card begins with; for the key\n"
     "scan, the entries that matched, the entry whose key ended the scan and the\n"
     "later entries it kept the card from, and the tie rule that chose.  The card\n"
     "is shown as on cardtag's screen.\n"
     "\n"
     "@"
     "\n"
     "  LINE...     only these cards (the deck is still read from its start)\n"
     "  --warnings  only the cards with a warning or an internal error\n"
     "  --summary   the count of each card type and of each warning kind instead\n"
     "  --json      one JSON object per card (with --summary, one object) for\n"
     "              scripts: line, outcome, number, type, matches, card, rule,\n"
     "              switch, stoppedBy, unreached, freeFormatSince, assignedName\n",
     "0 explained; 2 not done: a usage error, a file that could not be read, a\n"
     "table cardtag would refuse, a deck with no data, a LINE past its end.\n"},
    {"compare", "compare OLD NEW DECK", "the cards of a deck a table change moves",
     "Classifies every card of DECK with the tables OLD and NEW, and prints each\n"
     "card whose outcome differs (its kind, its type's number or name, or the\n"
     "missing name of an internal error) as LINE: OLD -> NEW | its first 20\n"
     "columns, then the number of cards for each pair of outcomes, and \"D of N\n"
     "cards differ\".\n",
     "0 no card differs; 1 a card differs; 2 not done: a usage error, a file that\n"
     "could not be read, a table cardtag would refuse, a deck with no data.\n"},
    {"report",
     "report [--cards N] [-o FILE] TABLE DECK\n"
     "report [--cards N] [-o FILE] --compare OLD NEW DECK",
     "explain or compare as one HTML page",
     "Writes what explain tells of DECK with TABLE as one HTML page, in UTF-8, to\n"
     "open in a browser: the deck's and the table's names, the number of lines, of\n"
     "tagged cards and of each warning kind, and cardtag's notes on the deck; a bar\n"
     "chart of the cards of each type the deck uses and of each warning kind, the\n"
     "same figures as a table, and the types it never uses; every warning, with\n"
     "its line number linking to the card, its first 80 columns and explain's words\n"
     "for it; and the deck: the first N cards and every warned one, each with its\n"
     "80 columns in a monospace grid and its tag of columns 81 to 98 in its type's\n"
     "colour.  The counts are explain --summary's.  The page needs nothing from\n"
     "outside it and reads the same with scripts off; every byte of a card or a\n"
     "name is its code page 437 glyph, escaped for HTML.\n"
     "\n"
     "  --cards N  the cards the deck view shows besides the warned: 0 to 1000000\n"
     "             (default 5000)\n"
     "  -o FILE    the page to FILE, replaced as build replaces its table: whole\n"
     "             or as it was, a stop included; refused when FILE is the deck or\n"
     "             a table (a link to one too).  Without it, standard output\n"
     "  --compare  what compare tells of DECK with the tables OLD and NEW: how many\n"
     "             cards change, a bar per pair of old and new outcome, and the\n"
     "             first N cards that change, each with both tags and why\n",
     "0 written (--compare: and no card differs); 1 written, and a card differs\n"
     "(--compare); 2 no page: a usage error, a file that could not be read or\n"
     "written, a table cardtag would refuse, a deck with no data; 130, 143, 129\n"
     "stopped while FILE was written, FILE as it was.\n"},
};

// The closing space counts: synopsis uses this length, 14, as the indent of a continued line.
constexpr std::string_view kProgram = "cardtag-table ";
constexpr std::string_view kUsage = "usage: ";
constexpr std::string_view kIndent = "       ";  // as wide as kUsage

// Shared by helpText and commandHelpText. It ends with a line break, so the "\n" each puts after
// it gives an empty line.
constexpr std::string_view kNames =
    "Names are read as cardtag reads them (\\ or / between folders, any case) and\n"
    "refused for the same reasons; -- ends the options.\n";

// "--help | -h | --version", with the host's own word for help.
std::string helpWords() {
  std::string words = "--help | -h";
  // On a host with no help word of its own the list is just "--help | -h | --version", with no
  // empty place between two bars.
  if (!kHostHelpWord.empty()) words += " | " + std::string(kHostHelpWord);
  return words + " | --version";
}

// The synopsis lines of one command, the first after `first`.
std::string synopsis(const CommandHelp& command, std::string_view first) {
  std::string text;
  // A view that shrinks from the front as lines are taken off; the table's text itself is not
  // touched.
  std::string_view lines = command.synopsis;
  for (bool isFirst = true; !lines.empty(); isFirst = false) {
    // On the last line end is npos, and substr then takes all that is left.
    const std::size_t end = lines.find('\n');
    const std::string_view line = lines.substr(0, end);
    // Tells a continued line from a new form. The second line of report begins with "report", so
    // it gets the program name again; the second line of explain begins with spaces, so it does
    // not.
    const bool goesOn = line.starts_with(' ');
    text += isFirst ? first : kIndent;
    // Blanks as wide as the program name keep a continued line under its own form. For explain,
    // "[LINE...]" lands at 7 + 14 + 8 = 29 characters in, just under "[--warnings", since "explain
    // " is 8 wide.
    text += goesOn ? std::string(kProgram.size(), ' ') : std::string(kProgram);
    text += line;
    text += '\n';
    // The npos case needs its own branch: npos + 1 wraps to 0, so nothing would be removed and the
    // loop would never end.
    lines.remove_prefix(end == std::string_view::npos ? lines.size() : end + 1);
  }
  return text;
}

// The names the rules give by their whole name: "BLANK_LINE, ASCII_LINE,
// CI and *".
std::string assignedNames() {
  std::string text;
  for (std::size_t i = 0; i < kAssignedNames.size(); ++i) {
    // The separator goes before each name but the first, and the last one gets " and ". Two names
    // give "A and B", three give "A, B and C", and a single name stands alone.
    if (i > 0) text += i + 1 == kAssignedNames.size() ? " and " : ", ";
    text += kAssignedNames[i];
  }
  return text;
}

// What the rule table gives a command's reference.
std::string commandPart(std::string_view command) {
  // Worded as one more item of check's list, with the same dash, semicolon and line break, because
  // its "@" stands between two items.
  if (command == "check") return "  - each of " + assignedNames() + " that no entry is named;\n";
  // Any command other than check gets the tie rules; of the references above, only explain's has
  // an "@" that leads here. An "@" added to another command needs a branch of its own first.
  std::string text = "The tie rules, for a card that several entries match, in this order:\n";
  for (const RuleRow& row : kRules) {
    // A row with an empty tieStart has no part in the tie rules and is left out. The others are
    // printed in table order, which the heading promises is the order they are tried in, so
    // reordering kRules changes this text too.
    if (row.tieStart.empty()) continue;
    text += "  ";
    text += row.when;
    text += ": ";
    // A rule that assigns a fixed name shows that name; one without shows its description of what
    // is given.
    text += row.assignedName.empty() ? row.given : row.assignedName;
    text += '\n';
  }
  return text + "  any other: the multiple-match warning\n";
}

}  // namespace

std::string usageText() {
  std::string text;
  // text is empty only before the first command, so "usage: " appears once and the later forms are
  // indented by the same width.
  for (const CommandHelp& command : kCommands)
    text += synopsis(command, text.empty() ? kUsage : kIndent);
  // The help forms have no row in kCommands, so they are added by hand here and again in helpText.
  text += std::string(kIndent) + std::string(kProgram) + "help [COMMAND] | " + helpWords() + "\n";
  return text;
}

std::string helpText(std::string_view manual) {
  // Width of the left column, where each summary begins.
  constexpr std::size_t kSummaryColumn = 30;
  std::string text = std::string(kUsage) + std::string(kProgram) + "COMMAND [OPTION...] FILE...\n" +
                     std::string(kIndent) + std::string(kProgram) + "help COMMAND | " +
                     helpWords() + "\n\n";
  for (const CommandHelp& command : kCommands) {
    // Only the first synopsis line is shown. With no line break find gives npos, and substr takes
    // the whole synopsis.
    std::string line = "  " + std::string(command.synopsis.substr(0, command.synopsis.find('\n')));
    // The dots tell the reader that more of the synopsis is left out, as for explain and report.
    if (command.synopsis.find('\n') != std::string_view::npos) line += " ...";
    // The + 1 keeps at least one space before the summary. "  build [--sort] NAMES OUT" is 26
    // characters and shares its line with the summary; 29 would still fit, 30 would not. A longer
    // one, as report's, gets a line to itself, and the cleared line is then padded so that the
    // summary starts below it in the same column.
    if (line.size() + 1 > kSummaryColumn) {
      text += line + "\n";
      line.clear();
    }
    line.resize(kSummaryColumn, ' ');
    text += line + std::string(command.summary) + "\n";
  }
  return text +
         "\n"
         "cardtag-table help COMMAND tells all of one command: its options and every\n"
         "finding and warning.\n" +
         std::string(kNames) +
         "\n"
         "Exit status: 0 done and nothing found, 1 done and something found, 2 not\n"
         "done (a usage error, a file not read or written, a table cardtag refuses).\n"
         "\n"
         "The manual: " +
         std::string(manual) + "\n";
}

std::string commandHelpText(std::string_view name, std::string_view manual) {
  for (const CommandHelp& command : kCommands) {
    // The name has to match whole and in the same case; there is no matching of abbreviations.
    if (command.name != name) continue;
    std::string text = synopsis(command, kUsage) + "\n";
    std::string_view reference = command.reference;
    // Each pass copies the text before the marker, puts in the generated part and drops both from
    // the view, so the next search starts after the marker. The inserted text is not searched, so
    // an "@" in a rule's wording would be printed as it is.
    for (std::size_t at = reference.find('@'); at != std::string_view::npos;
         at = reference.find('@')) {
      text += reference.substr(0, at);
      text += commandPart(name);
      reference.remove_prefix(at + 1);
    }
    // What follows the last marker, or the whole reference when there is none, as for list.
    text += reference;
    return text + "\n" + std::string(kNames) + "\nExit status:\n" +
           std::string(command.exitStatus) + "\nThe manual: " + std::string(manual) + "\n";
  }
  // An empty string means that no command has this name. Found commands never give one, so a
  // caller can use it to tell the two apart.
  return {};
}

// CARDTAG_VERSION has to be a macro that expands to a string literal, since it is joined to its
// neighbours at compile time.
std::string versionText() { return "cardtag-table " CARDTAG_VERSION "\n"; }

}  // namespace cardtag
