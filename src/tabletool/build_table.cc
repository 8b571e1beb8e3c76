#include "tabletool/build_table.h"

#include <algorithm>

#include "base/shown_name.h"
#include "cardtable/definitions_file.h"
#include "cardtable/load_failure.h"
#include "convert/deck_reader.h"
#include "messages/deck_notes.h"
#include "tabletool/report_text.h"
#include "tabletool/table_check.h"
#include "tabletool/tool_output.h"

namespace cardtag {

namespace {

bool isControl(char ch) {
  const auto c = static_cast<unsigned char>(ch);
  return c < 32 || c == 127;
}

// "begins with a space, holds a control byte", or empty.
std::string oddities(const std::string& name) {
  std::vector<std::string> found;
  if (name.front() == ' ') found.push_back("begins with a space");
  if (name.back() == ' ') found.push_back("ends with a space");
  if (std::any_of(name.begin(), name.end(), isControl)) found.push_back("holds a control byte");
  std::string text;
  for (std::size_t i = 0; i < found.size(); ++i) {
    if (i > 0) text += i + 1 == found.size() ? " and " : ", ";
    text += found[i];
  }
  return text;
}

// The whole file and its identity: a pipe is read until its writer ends.
Failure readWhole(InputFile& file, std::string& text, FileId& id) {
  if (const Failure f = file.id(id); f != kOk) return f;
  char buffer[65536];
  for (;;) {
    const ReadResult r = file.read(buffer, sizeof buffer);
    if (r.failure != kOk) return r.failure;
    if (r.noDataYet) {
      if (const Failure f = file.waitForData(100); f != kOk) return f;
      continue;
    }
    if (r.got == 0) return kOk;
    text.append(buffer, r.got);
  }
}

std::string_view keyOf(const std::string& name) {
  return std::string_view(name).substr(0, keyLengthOf(name));
}

}  // namespace

bool isFile(FileSystem& files, const std::string& name, const FileId& id) {
  std::unique_ptr<RandomFile> file;
  FileId there;
  return files.openRandom(name, file) == kOk && file->id(there) == kOk && there == id;
}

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
    return compareText(keyOf(a), keyOf(b)) < 0;
  });
}

std::vector<std::string> namesWarnings(const std::string& namesFile,
                                       const std::vector<std::string>& names, bool sorted) {
  std::vector<std::string> warnings;
  if (names.empty()) {
    DefinitionsHeader empty;
    empty.bytesPresent = static_cast<std::uint32_t>(kHeaderSize);
    warnings.push_back("cardtag-table: " + shownName(namesFile) +
                       ": warning: no names: in the table " + tableLoadNote(empty));
    return warnings;
  }
  bool outOfOrderTold = sorted;
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string& name = names[i];
    const std::string where = shownName(namesFile) + ":" + std::to_string(i + 1) + ": warning: ";
    if (name.empty()) {
      warnings.push_back(where +
                         "a blank line: an empty name, whose empty key matches every card the "
                         "scan reaches");
    } else if (const std::string odd = oddities(name); !odd.empty()) {
      warnings.push_back(where + "the name " + quotedName(name) + " " + odd);
    }
    if (const std::string cost = longNameWords(name); !cost.empty())
      warnings.push_back(where + "the name " + quotedName(name) + " " + cost);
    if (outOfOrderTold) continue;
    const std::string_view key = keyOf(name);
    for (std::size_t e = 0; e < i; ++e) {
      if (compareText(key, keyOf(names[e])) >= 0) continue;
      warnings.push_back(where + "the name " + quotedName(name) + " is out of key order: its key " +
                         quotedName(key) + " sorts before the key " + quotedName(keyOf(names[e])) +
                         " on line " + std::to_string(e + 1) +
                         ", so the key scan can stop there before reaching it (build with --sort "
                         "to sort the names; cardtag-table check tells what the order costs)");
      outOfOrderTold = true;
      break;
    }
  }
  return warnings;
}

int buildTable(Host& host, bool sort, const std::string& namesFile, const std::string& outFile) {
  std::unique_ptr<InputFile> file;
  if (const Failure f = host.files.openInput(namesFile, file); f != kOk)
    return reportOpenFailure(host, namesFile, f, false);
  const std::string shown = nameOf(*file, namesFile);
  if (!streamsClear(host, *file, shown)) return 2;
  std::string text;
  FileId namesId;
  if (const Failure f = readWhole(*file, text, namesId); f != kOk)
    return reportFailure(host, shown, f);
  // Before what follows from it: a mark in the first name, NULs in every
  // name.
  if (const DeckSaved saved = judgeDeckStart(text); saved != DeckSaved::asBytes)
    host.diagnostics.writeLine(deckSavedNote(host.files.nameText(shown), saved,
                                             {"cardtag-table", "names", "NEW.TXT"}));
  std::vector<std::string> names = splitNames(text);
  if (names.size() > static_cast<std::size_t>(kMaxCardTypes))
    return reportTrouble(host, shown,
                         std::to_string(names.size()) + " names; a table holds at most 500");
  for (std::size_t i = 0; i < names.size(); ++i) {
    // Named as the warnings name a line, NAMES:LINE.
    const std::string where = shown + ":" + std::to_string(i + 1);
    if (names[i].find('\0') != std::string::npos)
      return reportTrouble(host, where, "a name cannot hold a NUL byte");
    if (names[i].size() > kMaxNameLength)
      return reportTrouble(host, where, "a name is at most 32767 bytes long");
  }
  const std::vector<std::string> warnings =
      namesWarnings(host.files.nameText(shown), names, sort);
  if (sort) sortByKey(names);
  if (isFile(host.files, outFile, namesId))
    return reportTrouble(host, outFile, "the output file is the names file");
  if (const Failure f = host.files.replaceFile(outFile, definitionsFileFor(names)); f != kOk)
    return reportOpenFailure(host, outFile, f, true);
  for (const std::string& warning : warnings) host.diagnostics.writeLine(warning);
  return 0;
}

}  // namespace cardtag
