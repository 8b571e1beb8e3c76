#include "tabletool/table_tool.h"

#include <algorithm>

#include "cardtable/definitions_file.h"
#include "cardtable/load_failure.h"
#include "convert/deck_reader.h"
#include "host/host_words.h"
#include "messages/deck_notes.h"
#include "messages/failure_texts.h"
#include "tabletool/build_table.h"
#include "tabletool/compare.h"
#include "tabletool/explain.h"
#include "tabletool/table_check.h"
#include "tabletool/tool_help.h"
#include "tabletool/tool_usage.h"

namespace cardtag {

namespace {

struct Loaded {
  DefinitionsHeader header;
  Failure code = kOk;
  CardTypeTable table;
  std::string name;  // as standard error names it (nameOf)
};

bool loadFile(Host& host, const std::string& path, Loaded& loaded) {
  std::unique_ptr<RandomFile> file;
  if (const Failure f = host.files.openRandom(path, file); f != kOk) {
    reportOpenFailure(host, path, f, false);
    return false;
  }
  loaded.name = nameOf(*file, path);
  if (!streamsClear(host, *file, loaded.name)) return false;
  const Failure f = loadCardTypeTable(*file, loaded.table, &loaded.header);
  loaded.code = f;
  if (f != kOk && !isTableRefusal(f)) {
    reportFailure(host, loaded.name, f);
    return false;
  }
  return true;
}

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

std::unique_ptr<InputFile> openDeck(Host& host, const std::string& path) {
  std::unique_ptr<InputFile> deck;
  if (const Failure f = host.files.openInput(path, deck); f != kOk) {
    reportOpenFailure(host, path, f, false);
  } else if (!streamsClear(host, *deck, nameOf(*deck, path))) {
    deck.reset();
  }
  return deck;
}

// A failed deck read, told as cardtag would end.
int deckTrouble(Host& host, const std::string& deckName, Failure f) {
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
                                          lineFeeds.count, "cardtag-table"));
}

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
  if (!loadUsable(host, files[0], oldTable) || !loadUsable(host, files[1], newTable)) return 2;
  const auto deck = openDeck(host, files[2]);
  if (!deck) return 2;
  const std::string deckName = nameOf(*deck, files[2]);
  CompareResult result;
  const Failure f = compareTables(oldTable.table, newTable.table, *deck, sink, result);
  if (f != kOk) return deckTrouble(host, deckName, f);
  noteLineFeeds(host, deckName, result.lineFeeds);
  return result.differing == 0 ? 0 : 1;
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
    out += listJson(loaded.header, refused ? nullptr : &loaded.table);
  } else {
    out += headerLines(loaded.header);
  }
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
    out += "header: " + refusalReason(loaded.code, loaded.header, loaded.name) + "\n";
    return 2;
  }
  std::vector<std::string> findings;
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
  return buildTable(host, words.has("--sort"), words.operands[0], words.operands[1]);
}

int command(Host& host, const std::vector<std::string>& args, ToolOutput& sink) {
  if (args.empty()) return usageError(host, "missing command");
  const std::string& command = args[0];
  const bool alone = args.size() == 1;
  // help COMMAND, and on Windows /? COMMAND: the command's whole reference.
  if (command == "help" || (isHostHelpWord(command) && !alone)) {
    if (args.size() > 2) return usageError(host, command + ": extra operand " + quotedWord(host.files, args[2]));
    if (alone) {
      sink.text += helpText();
      return 0;
    }
    const std::string reference = commandHelpText(args[1]);
    if (reference.empty()) return usageError(host, command + ": unknown command " + quotedWord(host.files, args[1]));
    sink.text += reference;
    return 0;
  }
  if (command == "--help" || command == "-h" || command == "--version" || isHostHelpWord(command)) {
    if (!alone) return usageError(host, command + ": extra operand " + quotedWord(host.files, args[1]));
    sink.text += command == "--version" ? versionText() : helpText();
    return 0;
  }
  if (command == "explain") return explain(host, args, sink);
  if (command == "compare") return compare(host, args, sink);
  if (command == "list") return list(host, args, sink.text);
  if (command == "check") return check(host, args, sink.text);
  if (command == "build") return build(host, args);
  return usageError(host, "unknown command " + quotedWord(host.files, command));
}

}  // namespace

int runTableTool(Host& host, const std::vector<std::string>& args) {
  ToolOutput sink{host.display, {}};
  return finishOutput(host, sink, command(host, args, sink));
}

}  // namespace cardtag
