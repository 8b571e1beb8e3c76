/*
 * Runs the subcommands of cardtag-table. runTableTool picks one by its first word; each splits its
 * own words, loads its tables, does its work and returns the exit status. Loading goes through
 * loadFile, which keeps a table cardtag refuses apart from a file that cannot be read: list and
 * check still report on a refused table, while explain and compare go through loadUsable and stop.
 * Reports go to out or the sink, and troubles to err.
 */
#include "tabletool/table_tool.h"

#include <algorithm>

#include "cardtable/definitions_file.h"
#include "cardtable/load_failure.h"
#include "platform/host_files.h"
#include "tabletool/build_table.h"
#include "tabletool/compare.h"
#include "tabletool/explain.h"
#include "tabletool/table_check.h"
#include "tabletool/tool_usage.h"

namespace cardtag {

namespace {

// The table is used only while code is kOk; any other code kept here is a refusal, and
// refusalReason then needs the header to explain it.
struct Loaded {
  DefinitionsHeader header;
  Failure code = kOk;
  CardTypeTable table;
};

// True also for a refused table, with the refusal left in loaded.code, so a caller must look at
// the code before it uses the table. False means that the file could not be opened or read and
// that err already says why.
bool loadFile(const std::string& path, Loaded& loaded, std::string& err) {
  std::string reason;
  const auto file = openHostRandomFile(path, reason);
  if (!file) {
    reportTrouble(err, path, reason);
    return false;
  }
  Failure f = readDefinitionsHeader(*file, loaded.header);
  // The table is loaded only behind a header that was accepted; otherwise f keeps the header's
  // failure.
  if (f == kOk) f = loadCardTypeTable(*file, loaded.table);
  loaded.code = f;
  // A refusal is not told here, since list and check word it in their own reports.
  if (f != kOk && !isTableRefusal(f)) {
    reportTrouble(err, path, std::string(failureText(f)));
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
bool loadUsable(const std::string& path, Loaded& loaded, std::string& err) {
  if (!loadFile(path, loaded, err)) return false;
  if (loaded.code == kOk) return true;
  reportTrouble(err, path, refusalReason(loaded.code, loaded.header));
  return false;
}

// Null when the deck cannot be opened; the reason is then already in err, so callers just return
// 2.
std::unique_ptr<InputFile> openDeck(const std::string& path, std::string& err) {
  std::string reason;
  auto deck = openHostInputFile(path, reason);
  if (!deck) reportTrouble(err, path, reason);
  return deck;
}

// A failed deck read or report write, told as cardtag would end.
int deckTrouble(std::string& err, const std::string& deckPath, Failure f, ToolOutput& sink) {
  // A failed write is told before anything about the deck, whatever f says.
  if (sink.failure != kOk) return reportOutputFailure(err, sink.failure);
  if (f == kInputPastEndOfFile)
    return reportTrouble(
        err, deckPath,
        "the deck holds no data: cardtag ends with code 62 (" + std::string(failureText(f)) + ")");
  return reportTrouble(err, deckPath, std::string(failureText(f)));
}

// Words, options and line numbers are checked before a file is opened, so a usage error is told
// even when the files do not exist.
int explain(const std::vector<std::string>& args, ToolOutput& sink, std::string& err) {
  Words words;
  std::string problem;
  if (!splitWords(args, {"explain", {"--warnings", "--summary", "--json"}, {"TABLE", "DECK"}, true},
                  words, problem))
    return usageError(err, problem);
  ExplainOptions options;
  options.warningsOnly = words.has("--warnings");
  options.summary = words.has("--summary");
  options.json = words.has("--json");
  if (options.warningsOnly && options.summary)
    return usageError(err, "explain: --warnings and --summary cannot be given together");
  const std::string& tablePath = words.operands[0];
  const std::string& deckPath = words.operands[1];
  // Operands after the table and the deck are line numbers to explain.
  for (std::size_t j = 2; j < words.operands.size(); ++j) {
    std::uint64_t number = 0;
    if (!parseLineNumber(words.operands[j], number, problem))
      return usageError(err, "explain: " + problem);
    options.lines.push_back(number);
  }
  // unique drops only neighbouring equals, so the sort must come first: 7 3 7 becomes 3 7. The
  // order also makes back() the highest line asked for, which the check after the read relies on.
  std::sort(options.lines.begin(), options.lines.end());
  options.lines.erase(std::unique(options.lines.begin(), options.lines.end()), options.lines.end());

  Loaded loaded;
  if (!loadUsable(tablePath, loaded, err)) return 2;
  const auto deck = openDeck(deckPath, err);
  if (!deck) return 2;
  std::uint64_t cards = 0;
  const Failure f = explainDeck(loaded.table, *deck, options, sink, cards);
  if (f != kOk || sink.failure != kOk) return deckTrouble(err, deckPath, f, sink);
  if (!options.lines.empty() && options.lines.back() > cards) {
    return reportTrouble(err, deckPath,
                   "no line " + std::to_string(options.lines.back()) + ": the deck has " +
                       std::to_string(cards) + " lines");
  }
  return 0;
}

int compare(const std::vector<std::string>& args, ToolOutput& sink, std::string& err) {
  Words words;
  std::string problem;
  if (!splitWords(args, {"compare", {}, {"OLD", "NEW", "DECK"}}, words, problem))
    return usageError(err, problem);
  const std::vector<std::string>& files = words.operands;
  Loaded oldTable, newTable;
  // The || stops at the first failure, so when OLD cannot be used, NEW is not tried and err tells
  // of one table.
  if (!loadUsable(files[0], oldTable, err) || !loadUsable(files[1], newTable, err)) return 2;
  const auto deck = openDeck(files[2], err);
  if (!deck) return 2;
  CompareResult result;
  const Failure f = compareTables(oldTable.table, newTable.table, *deck, sink, result);
  if (f != kOk || sink.failure != kOk) return deckTrouble(err, files[2], f, sink);
  // 1 says that cards differ; it is no failure, and the report is complete.
  return result.differing == 0 ? 0 : 1;
}

int list(const std::vector<std::string>& args, std::string& out, std::string& err) {
  Words words;
  std::string problem;
  if (!splitWords(args, {"list", {"--json"}, {"FILE"}}, words, problem))
    return usageError(err, problem);
  const std::string& path = words.operands[0];
  const bool json = words.has("--json");
  Loaded loaded;
  if (!loadFile(path, loaded, err)) return 2;
  const bool refused = loaded.code != kOk;
  if (json) {
    // The null table makes listJson write "entries":null, so standard output still holds a whole
    // JSON object when the table is refused.
    out += listJson(loaded.header, refused ? nullptr : &loaded.table);
  } else {
    out += headerLines(loaded.header);
  }
  // Stands after the header output, so the values that led to the refusal are shown as well as the
  // reason.
  if (refused) return reportTrouble(err, path, refusalReason(loaded.code, loaded.header));
  if (!json) {
    for (const std::string& line : listTable(loaded.table)) out += line + "\n";
  }
  return 0;
}

// A table cardtag refuses is reported like every finding, but it is 2: as
// in every subcommand, cardtag could not run with it.
int check(const std::vector<std::string>& args, std::string& out, std::string& err) {
  Words words;
  std::string problem;
  if (!splitWords(args, {"check", {}, {"FILE"}}, words, problem)) return usageError(err, problem);
  Loaded loaded;
  if (!loadFile(words.operands[0], loaded, err)) return 2;
  if (loaded.code != kOk) {
    out += "header: " + refusalReason(loaded.code, loaded.header) + "\n";
    return 2;
  }
  std::vector<std::string> findings;
  // A table that cardtag accepts can still have a note, such as an empty name block. It goes
  // before the other findings and is enough by itself for status 1.
  if (const std::string note = tableLoadNote(loaded.header); !note.empty())
    findings.push_back("header: " + note);
  // The loop variable is not const, so that each string can be moved out of the temporary vector.
  for (std::string& finding : checkTable(loaded.table)) findings.push_back(std::move(finding));
  for (const std::string& finding : findings) out += finding + "\n";
  return findings.empty() ? 0 : 1;
}

// Has no report: warnings and troubles go to err, and the status is the one buildTable returns.
int build(const std::vector<std::string>& args, std::string& err) {
  Words words;
  std::string problem;
  if (!splitWords(args, {"build", {"--sort"}, {"NAMES", "OUT"}}, words, problem))
    return usageError(err, problem);
  return buildTable(words.has("--sort"), words.operands[0], words.operands[1], err);
}

}  // namespace

int runTableTool(const std::vector<std::string>& args, std::string& out, std::string& err,
                 OutputFile* stream) {
  if (args.empty()) return usageError(err, "missing command");
  const std::string& command = args[0];
  const bool alone = args.size() == 1;
  if (command == "--help" || command == "-h" || command == "--version") {
    // These words must stand alone; the first word after them is named in the usage error.
    if (!alone) return usageError(err, command + ": extra operand " + quoted(args[1]));
    out += command == "--version" ? versionText() : helpText();
    return 0;
  }
  // Only explain and compare get the sink, whose report can grow with the deck. list and check
  // append to out directly.
  ToolOutput sink{out, stream};
  if (command == "explain") return explain(args, sink, err);
  if (command == "compare") return compare(args, sink, err);
  if (command == "list") return list(args, out, err);
  if (command == "check") return check(args, out, err);
  if (command == "build") return build(args, err);
  return usageError(err, "unknown command " + quoted(command));
}

}  // namespace cardtag
