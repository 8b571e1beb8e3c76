/*
 * Turns a text file of names into a definitions file. buildTable opens the names file, checks that
 * the output is another file and opens the replacement, then readNames feeds blocks to a
 * NamesReader, which carries an unfinished line from one block to the next. The finished list is
 * judged for warnings while still in file order, then sorted if asked, encoded, written and
 * committed. Warnings are printed after the commit, so a failed build tells its reason without
 * them.
 */
#include "tabletool/build_table.h"

#include <algorithm>

#include "base/shown_name.h"
#include "cardtable/definitions_file.h"
#include "cardtable/load_failure.h"
#include "convert/deck_reader.h"
#include "messages/deck_notes.h"
#include "messages/line_head.h"
#include "tabletool/report_text.h"
#include "tabletool/table_check.h"
#include "tabletool/tool_output.h"

namespace cardtag {

namespace {

// The cast matters where char is signed: a byte such as 0xE9 would be -23 there and pass for a
// control byte below 32.
bool isControl(char ch) {
  const auto c = static_cast<unsigned char>(ch);
  return c < 32 || c == 127;
}

// "begins with a space, holds a control byte", or empty.
std::string oddities(const std::string& name) {
  std::vector<std::string> found;
  // front() and back() need a name that is not empty; namesWarnings sorts out blank lines before
  // it calls. A name of a single space earns both findings.
  if (name.front() == ' ') found.push_back("begins with a space");
  if (name.back() == ' ') found.push_back("ends with a space");
  if (std::any_of(name.begin(), name.end(), isControl)) found.push_back("holds a control byte");
  std::string text;
  for (std::size_t i = 0; i < found.size(); ++i) {
    // Three findings join as "a, b and c": at i = 1, i + 1 is 2 and not 3, which gives the comma;
    // at i = 2 it is 3, which gives " and ".
    if (i > 0) text += i + 1 == found.size() ? " and " : ", ";
    text += found[i];
  }
  return text;
}

// The view points into `name`, so it must not outlive the string or be kept across a change to it.
std::string_view keyOf(const std::string& name) {
  return std::string_view(name).substr(0, keyLengthOf(name));
}

}  // namespace

bool isFile(FileSystem& files, const std::string& name, const FileId& id) {
  std::unique_ptr<RandomFile> file;
  FileId there;
  // A failure to open or identify gives false, so an output path where nothing exists yet counts
  // as a different file.
  return files.openRandom(name, file) == kOk && file->id(there) == kOk && there == id;
}

NamesRefusal NamesReader::take(std::string_view block) {
  while (!block.empty()) {
    // Tested only where a line begins: the line feed after the 500th name is accepted, while one
    // more byte, even a bare line feed, is refused.
    if (!open_ && names_.size() == static_cast<std::size_t>(kMaxCardTypes))
      return refusal("a 501st name: a table holds at most 500");
    // Set before the text is looked at, so that a line of nothing but its line feed still counts
    // as a name, an empty one.
    open_ = true;
    // The length 2 is spelled out because the NUL would otherwise end the literal. min() turns
    // npos, no stop found, into the block's size.
    const std::size_t stop = std::min(block.find_first_of(std::string_view("\n\0", 2)), block.size());
    const std::string_view text = block.substr(0, stop);
    // One byte past the longest name may be the CR of a CR LF.
    const std::size_t length = current_.size() + text.size();
    // Empty text adds nothing and has no back(): a block can end on the CR after 32767 bytes and
    // the next begin with the LF. Testing before the append keeps current_ to 32768 bytes at most.
    if (!text.empty() &&
        (length > kMaxNameLength + 1 || (length == kMaxNameLength + 1 && text.back() != '\r')))
      return refusal("a name is at most 32767 bytes long");
    current_.append(text);
    // The line goes on in the next block: current_ and open_ stay as they are for the next take(),
    // or for end().
    if (stop == block.size()) break;
    if (block[stop] == '\0') return refusal("a name cannot hold a NUL byte");
    if (const NamesRefusal r = endName(); r.reason != nullptr) return r;
    block.remove_prefix(stop + 1);
  }
  return {};
}

// After "A\n" no line is open and nothing is added; after "A\nB" this call finishes B.
NamesRefusal NamesReader::end() { return open_ ? endName() : NamesRefusal{}; }

NamesRefusal NamesReader::endName() {
  // Takes off one CR only: "A\r\r\n" leaves "A\r", which namesWarnings then reports as holding a
  // control byte.
  if (!current_.empty() && current_.back() == '\r') current_.pop_back();
  if (current_.size() > kMaxNameLength) return refusal("a name is at most 32767 bytes long");
  names_.push_back(std::move(current_));
  // A moved-from string has no specified content, so it is emptied before the next line is
  // appended to it.
  current_.clear();
  open_ = false;
  return {};
}

// Each finished line added one name, so the line being read is one past their count.
NamesRefusal NamesReader::refusal(const char* reason) const {
  return {names_.size() + 1, reason};
}

// Uses the same key comparison as the order check in namesWarnings, so a list sorted here has
// nothing for that check to report.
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
    warnings.push_back(lineHead(kTableToolName, namesFile) +
                       "warning: no names: in the table " + tableLoadNote(empty));
    return warnings;
  }
  // Starting as told switches the order check off. With `sorted` the names are still in file order
  // here; buildTable sorts them afterwards.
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

namespace {

// Reads the names file to its end, or to the first byte that makes it no
// names file, or to a stop: the status to end with, or -1 to go on.  A
// pipe is read until its writer ends.  How the file was saved is judged on
// its first block, and told before what follows from it: a mark in the
// first name, NULs in every name.
int readNames(Host& host, InputFile& file, const std::string& shown, NamesReader& reader) {
  char buffer[65536];
  for (bool first = true;;) {
    if (host.keyboard.breakPending()) return reportStop(host);
    const ReadResult r = file.read(buffer, sizeof buffer);
    if (r.failure != kOk) return reportFailure(host, shown, r.failure);
    // No data yet is not the end of the file. After the wait the loop starts over, so a pending
    // break is noticed before the next read.
    if (r.noDataYet) {
      if (const Failure f = file.waitForData(100); f != kOk) return reportFailure(host, shown, f);
      continue;
    }
    if (first && r.got > 0) {
      first = false;
      if (const DeckSaved saved = judgeDeckStart({buffer, r.got}); saved != DeckSaved::asBytes)
        host.diagnostics.writeLine(deckSavedNote(host.files.nameText(shown), saved,
                                                 {"cardtag-table", "names", "NEW.TXT"}));
    }
    // A read of zero bytes is the end, and end() must still run then to add a last line that has
    // no line feed.
    const NamesRefusal refusal = r.got == 0 ? reader.end() : reader.take({buffer, r.got});
    // Named as the warnings name a line, NAMES:LINE.
    if (refusal.reason != nullptr)
      return reportTrouble(host, shown + ":" + std::to_string(refusal.line), refusal.reason);
    if (r.got == 0) return -1;
  }
}

}  // namespace

// The replacement opens before the names are read: an output that cannot
// be written is told at once, and a stop while a slow names file comes
// takes its file beside away.
int buildTable(Host& host, bool sort, const std::string& namesFile, const std::string& outFile) {
  std::unique_ptr<InputFile> file;
  if (const Failure f = host.files.openInput(namesFile, file); f != kOk)
    return reportOpenFailure(host, namesFile, f, false);
  const std::string shown = nameOf(*file, namesFile);
  if (!streamsClear(host, *file, shown)) return 2;
  FileId namesId;
  if (const Failure f = file->id(namesId); f != kOk) return reportFailure(host, shown, f);
  if (isFile(host.files, outFile, namesId))
    return reportTrouble(host, outFile, "the output file is the names file");
  std::unique_ptr<ReplacingFile> table;
  if (const Failure f = host.files.openReplacement(outFile, table); f != kOk)
    return reportOpenFailure(host, outFile, f, true);
  NamesReader reader;
  if (const int status = readNames(host, *file, shown, reader); status >= 0) return status;
  std::vector<std::string>& names = reader.names();
  // Must come before sortByKey: the line numbers in the warnings are positions in this list, which
  // match the file only while its order is kept.
  const std::vector<std::string> warnings =
      namesWarnings(host.files.nameText(shown), names, sort);
  if (sort) sortByKey(names);
  const std::string bytes = definitionsFileFor(names);
  Failure f = table->write(bytes.data(), bytes.size());
  // Commit only after a complete write; on the other paths the function returns with `table`
  // uncommitted.
  if (f == kOk) f = table->commit();
  if (f == kBreakPending) return reportStop(host);
  if (f != kOk) return reportOpenFailure(host, outFile, f, true);
  for (const std::string& warning : warnings) host.diagnostics.writeLine(warning);
  return 0;
}

}  // namespace cardtag
