// Small helpers shared by the unit tests.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "cardtable/card_type_table.h"
#include "convert/card.h"
#include "convert/rules.h"
#include "fakes/fake_host.h"
#include "host/files.h"
#include "messages/deck_notes.h"
#include "messages/failure_texts.h"
#include "run/diagnostics.h"
#include "run/error_trap.h"
#include "screen/screen.h"

namespace cardtag {

// A table of these names in this order, with their key lengths, as the
// loader would make it.
inline CardTypeTable tableOf(const std::vector<std::string>& names) {
  return cardTypeTableOf(names);
}

// The names the rules assign, in key order: with them a table lacks none,
// whatever names the rules add.
inline std::vector<std::string> assignedNamesSorted(std::vector<std::string> more = {}) {
  std::vector<std::string> names(kAssignedNames.begin(), kAssignedNames.end());
  std::sort(names.begin(), names.end());
  names.insert(names.end(), more.begin(), more.end());
  return names;
}

// A text of 0 to maxLength characters drawn from `alphabet`.
inline std::string randomText(std::mt19937& rng, const std::string& alphabet, int maxLength) {
  std::string s(rng() % static_cast<unsigned>(maxLength + 1), ' ');
  for (char& c : s) c = alphabet[rng() % alphabet.size()];
  return s;
}

// A line held as the deck reader holds one: its bytes are followed by
// others that may be read but are not the line's (`after`, which must not
// show in anything built from it).
struct HeldLine {
  explicit HeldLine(const std::string& text, char after = '\x7f') : bytes(text, after) {}
  RawLine raw() const { return bytes.line(0, bytes.size(), bytes.size()); }

  PaddedBytes bytes;
};

// The whole of `bytes` in the file `name` reaches, by a replacement.
inline Failure replaceWith(FileSystem& fs, const std::string& name, const std::string& bytes) {
  std::unique_ptr<ReplacingFile> file;
  Failure f = fs.openReplacement(name, file);
  if (f == kOk) f = file->write(bytes.data(), bytes.size());
  if (f == kOk) f = file->commit();
  return f;
}

// Row r of the screen without its trailing spaces.
inline std::string trimmedRow(const Screen& screen, int r) {
  std::string text(screen.rowText(r));
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

// What the program writes, made by the functions that make it, so that a
// test means only what it checks and a wording is pinned where it is made
// (and by the end-to-end tests that set out to pin it).

// The no-match warning for `card`, line `line` of `deck`, as the run
// writes it (reportNoMatch), without its line end.
inline std::string noMatchLine(std::string_view deck, std::uint64_t line, std::string_view card) {
  std::string image(card.substr(0, kCardWidth));
  image.resize(kCardWidth, ' ');
  FakeDiagnostics sink;
  reportNoMatch(sink, PaddedText(warningPrefix(deck)), line, CardImage{image.data()}, card.size());
  sink.flush();
  return sink.written.empty() ? std::string() : sink.written.front();
}

// The first row of the trap's report of `code` as the final screen shows
// it: the heading and the code.
inline std::string trapHeadingShown(int code) {
  return std::string(kTrapHeading) + ' ' + std::to_string(code);
}

// The whole report: the heading row, a blank row, and `then`.
inline std::string trapShown(int code, std::string_view then) {
  std::string shown = trapHeadingShown(code) + "\n\n";
  shown += then;
  shown += '\n';
  return shown;
}

// The trap's end for a file not found: code 53 and the remembered name.
inline std::string cannotFindShown(std::string_view name) {
  return trapShown(53, std::string(kCannotFindWords) + std::string(name));
}

// The screen's failure report for `code`, raised in `step` (RunStep's
// number): the trap's heading and the report line.
inline std::string failureReportShown(int code, int step) {
  for (const FailureRow& row : kFailureRows) {
    if (row.code.code() == code)
      return trapShown(code, failureReportLine(row.code, static_cast<RunStep>(step)));
  }
  ADD_FAILURE() << "no failure code " << code;
  return {};
}

}  // namespace cardtag
