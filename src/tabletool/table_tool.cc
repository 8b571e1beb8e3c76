/*
 * Turns the words of a command line into one command on definitions files and a deck, and returns
 * its exit status. The command function picks a handler by the first word; the handler checks its
 * words before it opens a file, then loads the tables, and after them opens the deck if it takes
 * one. Report text gathers in the ToolOutput handed down from runTableTool, which ends it through
 * finishOutput, while troubles and notes go to the host at once. Tables pass through loadFile,
 * which keeps a refused table apart from an unreadable one, so that list and check can still
 * report on the former.
 */
#include "tabletool/table_tool.h"

#include <algorithm>

#include "cardtable/definitions_file.h"
#include "cardtable/load_failure.h"
#include "base/shown_name.h"
#include "convert/deck_reader.h"
#include "host/host_words.h"
#include "messages/deck_notes.h"
#include "messages/failure_texts.h"
#include "messages/installed_files.h"
#include "tabletool/build_table.h"
#include "tabletool/compare.h"
#include "tabletool/explain.h"
#include "tabletool/report_deck.h"
#include "tabletool/report_page.h"
#include "tabletool/table_check.h"
#include "tabletool/tool_help.h"
#include "tabletool/tool_usage.h"

namespace cardtag {

namespace {

// What loadFile learns of one table. The table is for use only while code is kOk; after a refusal
// the header and name still serve to word the reason.
struct Loaded {
  DefinitionsHeader header;
  Failure code = kOk;
  CardTypeTable table;
  std::string name;  // as standard error names it (nameOf)
  FileId id;
  bool hasId = false;  // whether the host told the file's identity
};

// False means that the file could not be used at all and the reason has been told. True does not
// mean a good table: a refused one also gives true, with the refusal in loaded.code, so a caller
// must look at the code before it uses the table.
bool loadFile(Host& host, const std::string& path, Loaded& loaded) {
  std::unique_ptr<RandomFile> file;
  if (const Failure f = host.files.openRandom(path, file); f != kOk) {
    reportOpenFailure(host, path, f, false);
    return false;
  }
  loaded.name = nameOf(*file, path);
  // This comes before the first read, so a standard stream that is this very file stops the
  // command before any report is made.
  if (!streamsClear(host, *file, loaded.name)) return false;
  // A host that cannot tell the identity does not fail the load; hasId stays false, and
  // refuseReadFile then skips this table.
  loaded.hasId = file->id(loaded.id) == kOk;
  const Failure f = loadCardTypeTable(*file, loaded.table, &loaded.header);
  loaded.code = f;
  // A refusal is a verdict on the table's content and is left to the caller to word. Other
  // failures, such as an input error halfway, are told here and end the load.
  if (f != kOk && !isTableRefusal(f)) {
    reportFailure(host, loaded.name, f);
    return false;
  }
  return true;
}

// Gives one value to a line, so an offset of 80 and a size of 8 become "nameBlockOffset 80" and
// "nameBlockSize 8", the lines that open a plain listing.
std::string headerLines(const DefinitionsHeader& header) {
  return "nameBlockOffset " + std::to_string(header.nameBlockOffset) + "\nnameBlockSize " +
         std::to_string(header.nameBlockSize) + "\n";
}

// A table as cardtag would load it, or false (a refused header included)
// with the reason told.
bool loadUsable(Host& host, const std::string& path, Loaded& loaded) {
  if (!loadFile(host, path, loaded)) return false;
  if (loaded.code == kOk) return true;
  reportTrouble(host, loaded.name, refusalReason(loaded.code, loaded.header, loaded.name));
  return false;
}

// Returns null once the trouble has been told, so callers just end with 2 and add no message of
// their own.
std::unique_ptr<InputFile> openDeck(Host& host, const std::string& path) {
  std::unique_ptr<InputFile> deck;
  if (const Failure f = host.files.openInput(path, deck); f != kOk) {
    reportOpenFailure(host, path, f, false);
  } else if (!streamsClear(host, *deck, nameOf(*deck, path))) {
    // Dropping the file here turns a clash with a standard stream into the same null that a failed
    // open gives.
    deck.reset();
  }
  return deck;
}

// A failed deck read, told as cardtag would end.
int deckTrouble(Host& host, const std::string& deckName, Failure f) {
  // Reading past the end is how a deck with no data shows itself, so that cause is put before the
  // code and text cardtag would end with. Other failures are told in the ordinary way.
  if (f == kInputPastEndOfFile)
    return reportTrouble(host, deckName,
                         std::string(kEmptyDeckCause) + ": cardtag ends with code " +
                             std::to_string(f.code()) + " (" + std::string(failureText(f)) + ")");
  return reportFailure(host, deckName, f);
}

// The note cardtag gives a deck whose lines hold line feeds.
void noteLineFeeds(Host& host, const std::string& deckName, const LineFeedLines& lineFeeds) {
  if (lineFeeds.count == 0) return;
  host.diagnostics.writeLine(lineFeedNote(host.files.nameText(deckName), lineFeeds.first,
                                          lineFeeds.count, kTableToolName));
}

// Operands after the first two are line numbers. They are parsed before a file is opened, so a bad
// number is a usage error even when the table does not exist.
int explain(Host& host, const std::vector<std::string>& args, ToolOutput& sink) {
  Words words;
  std::string problem;
  if (!splitWords(host.files, args, {"explain", {"--warnings", "--summary", "--json"}, {"TABLE", "DECK"}, true},
                  words, problem))
    return usageError(host, problem);
  ExplainOptions options;
  options.warningsOnly = words.has("--warnings");
  options.summary = words.has("--summary");
  options.json = words.has("--json");
  if (options.warningsOnly && options.summary)
    return usageError(host, "explain: --warnings and --summary cannot be given together");
  const std::string& tablePath = words.operands[0];
  const std::string& deckPath = words.operands[1];
  for (std::size_t j = 2; j < words.operands.size(); ++j) {
    std::uint64_t number = 0;
    if (!parseLineNumber(host.files, words.operands[j], number, problem))
      return usageError(host, "explain: " + problem);
    options.lines.push_back(number);
  }
  // Order and repeats on the command line do not matter: 7 3 7 becomes 3 7. The sort must come
  // first, since unique drops only neighbours that are equal, and the check after the read relies
  // on back() being the greatest number.
  std::sort(options.lines.begin(), options.lines.end());
  options.lines.erase(std::unique(options.lines.begin(), options.lines.end()), options.lines.end());

  Loaded loaded;
  if (!loadUsable(host, tablePath, loaded)) return 2;
  const auto deck = openDeck(host, deckPath);
  if (!deck) return 2;
  const std::string deckName = nameOf(*deck, deckPath);
  std::uint64_t cards = 0;
  LineFeedLines lineFeeds;
  const Failure f = explainDeck(loaded.table, *deck, options, sink, cards, lineFeeds);
  if (f != kOk) return deckTrouble(host, deckName, f);
  noteLineFeeds(host, deckName, lineFeeds);
  if (!options.lines.empty() && options.lines.back() > cards) {
    return reportTrouble(host, deckName,
                         "no line " + std::to_string(options.lines.back()) + ": the deck has " +
                             std::to_string(cards) + " lines");
  }
  return 0;
}

int compare(Host& host, const std::vector<std::string>& args, ToolOutput& sink) {
  Words words;
  std::string problem;
  if (!splitWords(host.files, args, {"compare", {}, {"OLD", "NEW", "DECK"}}, words, problem))
    return usageError(host, problem);
  const std::vector<std::string>& files = words.operands;
  Loaded oldTable, newTable;
  // The tables load in the order given, and trouble with the old one ends the command before the
  // new one is opened.
  if (!loadUsable(host, files[0], oldTable) || !loadUsable(host, files[1], newTable)) return 2;
  const auto deck = openDeck(host, files[2]);
  if (!deck) return 2;
  const std::string deckName = nameOf(*deck, files[2]);
  CompareResult result;
  const Failure f = compareTables(oldTable.table, newTable.table, *deck, sink, result);
  if (f != kOk) return deckTrouble(host, deckName, f);
  noteLineFeeds(host, deckName, result.lineFeeds);
  // A difference is a finding, not a failure: 1 says that the comparison ran to its end and at
  // least one card differs.
  return result.differing == 0 ? 0 : 1;
}

// The page's own words for a file it names: as standard error names it.
std::string pageName(Host& host, const std::string& name) {
  return shownName(host.files.nameText(name));
}

// What cardtag would note of the deck, in its own lines.
std::vector<std::string> pageNotes(Host& host, const std::string& deckName,
                                   const DeckFacts& facts) {
  std::vector<std::string> notes;
  const std::string deck = host.files.nameText(deckName);
  if (facts.saved != DeckSaved::asBytes) notes.push_back(deckSavedNote(deck, facts.saved));
  // A deck saved as UTF-16 gets the note on how it was saved, and no line feed note beside it.
  if (facts.lineFeeds.count > 0 && !isUtf16(facts.saved))
    notes.push_back(lineFeedNote(deck, facts.lineFeeds.first, facts.lineFeeds.count, kCardtagName));
  return notes;
}

// --cards: 0 to kMostShownCards.
bool parseShownCards(const std::string& word, std::uint64_t& shown) {
  // The length is checked before the conversion: seven digits make at most 9999999, so stoull
  // cannot overflow, and the digit test keeps out signs and spaces, which it would accept. Leading
  // zeros count towards the length, so 0000005 is 5 but 00000005 is refused.
  if (word.empty() || word.size() > 7 ||
      !std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  // Written before the range is tested, so after a false return the value is not to be used; the
  // caller ends with a usage error then.
  shown = std::stoull(word);
  return shown <= kMostShownCards;
}

// The file -o names, refused when it is a file the report reads.
int refuseReadFile(Host& host, const std::string& out, InputFile& deck,
                   std::initializer_list<const Loaded*> tables) {
  FileId id;
  // Files are compared by identity and not by path, so another name for the deck is caught too.
  // When the host cannot tell the deck's identity, this test is passed over.
  if (deck.id(id) == kOk && isFile(host.files, out, id))
    return reportTrouble(host, out, "the output file is the deck");
  for (const Loaded* table : tables) {
    if (table->hasId && isFile(host.files, out, table->id))
      return reportTrouble(host, out, "the output file is a table the report reads");
  }
  return 0;
}

// A page leaves a block at a time as it is made.
constexpr std::size_t kPageBlock = 64 * 1024;

// The page to -o FILE, written beside it and renamed, or to standard
// output.
template <class Page, class Write>
int writePage(Host& host, const std::string* file, const Page& page, ToolOutput& sink,
              Write write) {
  if (file == nullptr) {
    // The callback lets the page writer hand over what it has made so far; what is left in
    // sink.text at the end goes out when the command finishes.
    write(page, sink.text, [&](std::string&) { drainOutput(sink); });
    return 0;
  }
  return replaceWith(host, *file, [&](ReplacingFile& replacement) {
    // Written a block at a time as the page is made, as standard output is.
    Failure f = kOk;
    std::string text;
    write(page, text, [&](std::string& made) {
      // f keeps the first failed write: later calls return at once, and the failure is handed back
      // at the end in place of a last write.
      if (f != kOk || made.size() < kPageBlock) return;
      f = replacement.write(made.data(), made.size());
      // Emptying the buffer keeps a block from being written twice and lets the page writer go on
      // appending to the same string.
      made.clear();
    });
    // Writes the rest, which never filled a block. A page shorter than 65536 bytes is written here
    // in one piece.
    return f != kOk ? f : replacement.write(text.data(), text.size());
  });
}

int report(Host& host, const std::vector<std::string>& args, ToolOutput& sink) {
  // Which form is given decides the operands' names.
  Words seen;
  std::string problem;
  (void)splitWords(host.files, args, {"report", {"--compare"}, {"TABLE"}, true, {"--cards", "-o"}},
                   seen, problem);
  // The first split serves only this question; its result and its message are dropped, and the
  // second split, with the right operand names, decides what is an error.
  const bool comparing = seen.has("--compare");
  Words words;
  problem.clear();
  const bool split =
      comparing ? splitWords(host.files, args,
                             {"report", {"--compare"}, {"OLD", "NEW", "DECK"}, false, {"--cards", "-o"}},
                             words, problem)
                : splitWords(host.files, args,
                             {"report", {"--compare"}, {"TABLE", "DECK"}, false, {"--cards", "-o"}},
                             words, problem);
  if (!split) return usageError(host, problem);
  std::uint64_t shown = kDefaultShownCards;
  if (const std::string* given = words.value("--cards"); given && !parseShownCards(*given, shown))
    return usageError(host, "report: --cards takes a number from 0 to 1000000, not " +
                                quotedWord(host.files, *given));
  const std::string* output = words.value("-o");
  const std::vector<std::string>& files = words.operands;

  Loaded first, second;
  if (!loadUsable(host, files[0], first)) return 2;
  if (comparing && !loadUsable(host, files[1], second)) return 2;
  // The deck is the last operand in both forms, at index 1 after one table and at index 2 after
  // two.
  const std::string& deckPath = files.back();
  const auto deck = openDeck(host, deckPath);
  if (!deck) return 2;
  const std::string deckName = nameOf(*deck, deckPath);
  // This has to wait until the tables and the deck are open, since their identities are needed,
  // and has to come before writePage, which would replace the file.
  if (output != nullptr) {
    const int refused = comparing ? refuseReadFile(host, *output, *deck, {&first, &second})
                                  : refuseReadFile(host, *output, *deck, {&first});
    if (refused != 0) return refused;
  }
  DeckFacts facts;
  if (!comparing) {
    ExplainPage page;
    // The page points at the table and does not own it, so first must live until the page has been
    // written; both are locals of this function.
    page.table = &first.table;
    page.shownCards = shown;
    // The deck is read before writePage is called, so a failed read leaves an existing output file
    // as it was.
    if (const Failure f = readExplainPage(*deck, page, facts); f != kOk)
      return deckTrouble(host, deckName, f);
    page.head.deck = pageName(host, deckName);
    page.head.tables = {pageName(host, first.name)};
    page.head.notes = pageNotes(host, deckName, facts);
    noteLineFeeds(host, deckName, facts.lineFeeds);
    return writePage(host, output, page, sink, writeExplainPage);
  }
  ComparePage page;
  page.oldTable = &first.table;
  page.newTable = &second.table;
  page.shownCards = shown;
  if (const Failure f = readComparePage(*deck, page, facts); f != kOk)
    return deckTrouble(host, deckName, f);
  page.head.deck = pageName(host, deckName);
  page.head.tables = {pageName(host, first.name), pageName(host, second.name)};
  page.head.notes = pageNotes(host, deckName, facts);
  noteLineFeeds(host, deckName, facts.lineFeeds);
  const int status = writePage(host, output, page, sink, writeComparePage);
  // Trouble in writing outranks the finding: 1 is returned only when the page was written and some
  // card changed.
  return status != 0 ? status : page.changed == 0 ? 0 : 1;
}

int list(Host& host, const std::vector<std::string>& args, std::string& out) {
  Words words;
  std::string problem;
  if (!splitWords(host.files, args, {"list", {"--json"}, {"FILE"}}, words, problem))
    return usageError(host, problem);
  const std::string& path = words.operands[0];
  const bool json = words.has("--json");
  Loaded loaded;
  if (!loadFile(host, path, loaded)) return 2;
  const bool refused = loaded.code != kOk;
  if (json) {
    // A refused table is passed as null, which gives "entries":null in the JSON, so the header
    // values can be seen even though no entry can.
    out += listJson(loaded.header, refused ? nullptr : &loaded.table);
  } else {
    out += headerLines(loaded.header);
  }
  // The header is already in the output at this point, and the reason goes to standard error
  // beside it.
  if (refused) return reportTrouble(host, loaded.name, refusalReason(loaded.code, loaded.header, loaded.name));
  if (!json) {
    for (const std::string& line : listTable(loaded.table)) out += line + "\n";
  }
  return 0;
}

// A table cardtag refuses is reported like every finding, but it is 2: as
// in every subcommand, cardtag could not run with it.
int check(Host& host, const std::vector<std::string>& args, std::string& out) {
  Words words;
  std::string problem;
  if (!splitWords(host.files, args, {"check", {}, {"FILE"}}, words, problem)) return usageError(host, problem);
  Loaded loaded;
  if (!loadFile(host, words.operands[0], loaded)) return 2;
  if (loaded.code != kOk) {
    // Here the refusal is part of the report and goes to the output, unlike in list, where it is
    // told as trouble.
    out += "header: " + refusalReason(loaded.code, loaded.header, loaded.name) + "\n";
    return 2;
  }
  std::vector<std::string> findings;
  // The note on the header goes in ahead of the findings on the entries, so it is the first line
  // of the report.
  if (const std::string note = tableLoadNote(loaded.header); !note.empty())
    findings.push_back("header: " + note);
  for (std::string& finding : checkTable(loaded.table)) findings.push_back(std::move(finding));
  for (const std::string& finding : findings) out += finding + "\n";
  return findings.empty() ? 0 : 1;
}

int build(Host& host, const std::vector<std::string>& args) {
  Words words;
  std::string problem;
  if (!splitWords(host.files, args, {"build", {"--sort"}, {"NAMES", "OUT"}}, words, problem))
    return usageError(host, problem);
  // Takes no output sink, as its product is the OUT file; buildTable gives the exit status.
  return buildTable(host, words.has("--sort"), words.operands[0], words.operands[1]);
}

std::string manual(Host& host) {
  return manualOf("cardtag-table", host.environment.programFolder());
}

// Handlers receive the whole word list, command name included, not just the words after it.
int command(Host& host, const std::vector<std::string>& args, ToolOutput& sink) {
  if (args.empty()) return usageError(host, "missing command");
  const std::string& command = args[0];
  const bool alone = args.size() == 1;
  // help COMMAND, and on Windows /? COMMAND: the command's whole reference.
  if (command == "help" || (isHostHelpWord(command) && !alone)) {
    // Extra words are refused before the command is looked up, so "help list check" complains of
    // "check" and prints no reference.
    if (args.size() > 2) return usageError(host, command + ": extra operand " + quotedWord(host.files, args[2]));
    if (alone) {
      sink.text += helpText(manual(host));
      return 0;
    }
    const std::string reference = commandHelpText(args[1], manual(host));
    // An empty reference is how commandHelpText says that it does not know the command.
    if (reference.empty()) return usageError(host, command + ": unknown command " + quotedWord(host.files, args[1]));
    sink.text += reference;
    return 0;
  }
  // The host's own help word standing alone is passed over by the branch above and gets the short
  // help here.
  if (isHelpWord(command) || command == "--version") {
    if (!alone) return usageError(host, command + ": extra operand " + quotedWord(host.files, args[1]));
    sink.text += command == "--version" ? versionText() : helpText(manual(host));
    return 0;
  }
  if (command == "explain") return explain(host, args, sink);
  if (command == "compare") return compare(host, args, sink);
  if (command == "report") return report(host, args, sink);
  if (command == "list") return list(host, args, sink.text);
  if (command == "check") return check(host, args, sink.text);
  if (command == "build") return build(host, args);
  return usageError(host, "unknown command " + quotedWord(host.files, command));
}

}  // namespace

int runTableTool(Host& host, const std::vector<std::string>& args) {
  ToolOutput sink{host.display, {}};
  // The handler's status is not yet final: finishOutput gives 2 when standard output refuses the
  // text, even if the command itself ended with 0.
  return finishOutput(host, sink, command(host, args, sink));
}

}  // namespace cardtag
