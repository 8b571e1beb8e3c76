#include "tabletool/table_tool.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "cardtable/definitions_file.h"
#include "cardtable/table_check.h"
#include "platform/host_files.h"
#include "tabletool/compare.h"
#include "tabletool/explain.h"

namespace cardtag {

namespace {

std::string usageText() {
  return "usage: cardtag-table list FILE\n"
         "       cardtag-table check FILE\n"
         "       cardtag-table build [--sort] NAMES OUT\n"
         "       cardtag-table explain [--warnings | --summary] [--json] TABLE DECK [LINE...]\n"
         "       cardtag-table compare OLD NEW DECK\n";
}

constexpr const char* kHelp =
    "\n"
    "  list FILE     the header values of the definitions file FILE, then every\n"
    "                entry: number, key length, key, name\n"
    "  check FILE    what will surprise cardtag's classifier: entries out of key\n"
    "                order, entries that never match, names that stand twice,\n"
    "                empty keys, a missing BLANK_LINE, ASCII_LINE, CI or *, and\n"
    "                header values cardtag refuses\n"
    "  build NAMES OUT\n"
    "                a definitions file OUT from NAMES, one name a line, in the\n"
    "                order given (--sort: in ascending key order)\n"
    "  explain TABLE DECK [LINE...]\n"
    "                why each card of DECK (or each LINE) gets its card type\n"
    "                from TABLE (--warnings: only the cards with a warning;\n"
    "                --summary: counts; --json: JSON for scripts)\n"
    "  compare OLD NEW DECK\n"
    "                the cards of DECK whose card type the change from table\n"
    "                OLD to table NEW moves\n"
    "\n"
    "Exit status: 0 done (check: nothing found; compare: no card differs),\n"
    "1 check found something or compare found a card that differs, 2 a usage\n"
    "error, a file that could not be read or written, a table cardtag would\n"
    "refuse or a deck with no data.\n"
    "\n"
    "The manual: " CARDTAG_TABLE_MANUAL "\n";

int usage(std::string& err) {
  err += usageText();
  return 2;
}

int trouble(std::string& err, const std::string& file, const std::string& reason) {
  err += "cardtag-table: " + file + ": " + reason + "\n";
  return 2;
}

struct Loaded {
  DefinitionsHeader header;
  Failure code = kOk;
  CardTypeTable table;
};

bool loadFile(const std::string& path, Loaded& loaded, std::string& err) {
  std::string reason;
  const auto file = openHostRandomFile(path, reason);
  if (!file) {
    trouble(err, path, reason);
    return false;
  }
  Failure f = readDefinitionsHeader(*file, loaded.header);
  if (f == kOk) f = loadCardTypeTable(*file, loaded.table);
  loaded.code = f;
  if (f != kOk && f != kOverflow && f != kBadRecordNumber && f != kSubscriptOutOfRange &&
      f != kIllegalFunctionCall) {
    trouble(err, path, std::string(failureText(f)));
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
  trouble(err, path, refusalReason(loaded.code, loaded.header));
  return false;
}

std::unique_ptr<InputFile> openDeck(const std::string& path, std::string& err) {
  std::string reason;
  auto deck = openHostInputFile(path, reason);
  if (!deck) trouble(err, path, reason);
  return deck;
}

// A failed deck read or report write, told as cardtag would end.
int deckTrouble(std::string& err, const std::string& deckPath, Failure f, ToolOutput& sink) {
  if (sink.failure != kOk) return reportOutputFailure(err, sink.failure);
  if (f == kInputPastEndOfFile)
    return trouble(
        err, deckPath,
        "the deck holds no data: cardtag ends with code 62 (" + std::string(failureText(f)) + ")");
  return trouble(err, deckPath, std::string(failureText(f)));
}

bool parseLineNumber(const std::string& word, std::uint64_t& number) {
  if (word.empty() || word.size() > 18) return false;
  number = 0;
  for (char c : word) {
    if (c < '0' || c > '9') return false;
    number = number * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return number > 0;
}

int explain(const std::vector<std::string>& args, ToolOutput& sink, std::string& err) {
  ExplainOptions options;
  std::size_t i = 1;
  for (; i < args.size() && args[i].rfind("--", 0) == 0; ++i) {
    if (args[i] == "--warnings") {
      options.warningsOnly = true;
    } else if (args[i] == "--summary") {
      options.summary = true;
    } else if (args[i] == "--json") {
      options.json = true;
    } else {
      return usage(err);
    }
  }
  if (args.size() < i + 2 || (options.warningsOnly && options.summary)) return usage(err);
  const std::string& tablePath = args[i];
  const std::string& deckPath = args[i + 1];
  for (std::size_t j = i + 2; j < args.size(); ++j) {
    std::uint64_t number = 0;
    if (!parseLineNumber(args[j], number)) return usage(err);
    options.lines.push_back(number);
  }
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
    return trouble(err, deckPath,
                   "no line " + std::to_string(options.lines.back()) + ": the deck has " +
                       std::to_string(cards) + " lines");
  }
  return 0;
}

int compare(const std::vector<std::string>& args, ToolOutput& sink, std::string& err) {
  Loaded oldTable, newTable;
  if (!loadUsable(args[1], oldTable, err) || !loadUsable(args[2], newTable, err)) return 2;
  const auto deck = openDeck(args[3], err);
  if (!deck) return 2;
  CompareResult result;
  const Failure f = compareTables(oldTable.table, newTable.table, *deck, sink, result);
  if (f != kOk || sink.failure != kOk) return deckTrouble(err, args[3], f, sink);
  return result.differing == 0 ? 0 : 1;
}

int list(const std::string& path, std::string& out, std::string& err) {
  Loaded loaded;
  if (!loadFile(path, loaded, err)) return 2;
  out += headerLines(loaded.header);
  if (loaded.code != kOk) return trouble(err, path, refusalReason(loaded.code, loaded.header));
  for (const std::string& line : listTable(loaded.table)) out += line + "\n";
  return 0;
}

int check(const std::string& path, std::string& out, std::string& err) {
  Loaded loaded;
  if (!loadFile(path, loaded, err)) return 2;
  if (loaded.code != kOk) {
    out += "header: " + refusalReason(loaded.code, loaded.header) + "\n";
    return 1;
  }
  const std::vector<std::string> findings = checkTable(loaded.table);
  for (const std::string& finding : findings) out += finding + "\n";
  return findings.empty() ? 0 : 1;
}

int build(bool sort, const std::string& namesPath, const std::string& outPath, std::string& err) {
  std::string text, reason;
  if (!readHostFile(namesPath, text, reason)) return trouble(err, namesPath, reason);
  std::vector<std::string> names = splitNames(text);
  if (names.size() > static_cast<std::size_t>(kMaxCardTypes))
    return trouble(err, namesPath,
                   std::to_string(names.size()) + " names; a table holds at most 500");
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string where = "line " + std::to_string(i + 1);
    if (names[i].find('\0') != std::string::npos)
      return trouble(err, namesPath, where + ": a name cannot hold a NUL byte");
    if (names[i].size() > kMaxNameLength)
      return trouble(err, namesPath, where + ": a name is at most 32767 bytes long");
  }
  if (sort) sortByKey(names);
  if (!replaceHostFile(outPath, definitionsFileFor(names), reason))
    return trouble(err, outPath, reason);
  return 0;
}

}  // namespace

std::vector<std::string> splitNames(const std::string& text) {
  std::vector<std::string> names;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string name = text.substr(start, end - start);
    if (!name.empty() && name.back() == '\r') name.pop_back();
    names.push_back(std::move(name));
    start = end + 1;
  }
  return names;
}

void sortByKey(std::vector<std::string>& names) {
  std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return compareText(std::string_view(a).substr(0, keyLengthOf(a)),
                       std::string_view(b).substr(0, keyLengthOf(b))) < 0;
  });
}

int runTableTool(const std::vector<std::string>& args, std::string& out, std::string& err,
                 OutputFile* stream) {
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
    out += usageText();
    out += kHelp;
    return 0;
  }
  ToolOutput sink{out, stream};
  if (!args.empty() && args[0] == "explain") return explain(args, sink, err);
  if (args.size() == 4 && args[0] == "compare") return compare(args, sink, err);
  if (args.size() == 2 && args[0] == "list") return list(args[1], out, err);
  if (args.size() == 2 && args[0] == "check") return check(args[1], out, err);
  if (args.size() == 3 && args[0] == "build") return build(false, args[1], args[2], err);
  if (args.size() == 4 && args[0] == "build" && args[1] == "--sort")
    return build(true, args[2], args[3], err);
  return usage(err);
}

}  // namespace cardtag
