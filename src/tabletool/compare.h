// cardtag-table compare: which cards of a deck a new table types otherwise
// than the old one, each table applied by cardtag's own classifier.
#pragma once

#include <cstdint>

#include "cardtable/card_type_table.h"
#include "convert/classifier.h"
#include "convert/deck_reader.h"
#include "host/files.h"
#include "tabletool/tool_output.h"

namespace cardtag {

struct CompareResult {
  std::uint64_t cards = 0;
  std::uint64_t differing = 0;
  LineFeedLines lineFeeds;  // the cards that hold a line feed
};

// Whether the two tables give a card the same outcome: the same kind, the
// same type's number and name, or the same missing name.
bool sameOutcome(const CardTypeTable& oldTable, const Decision& a, const CardTypeTable& newTable,
                 const Decision& b);

// Prints one line per card whose outcome differs ("LINE: OLD -> NEW | CARD",
// the card's first 20 columns in screen glyphs), then the count of each
// (old, new) pair, then "D of N cards differ".  An outcome differs when
// its kind, its type's number or name, or the missing name of an internal
// error differs.  Fails with the reader's code, 62 for a deck with no data.
[[nodiscard]] Failure compareTables(const CardTypeTable& oldTable, const CardTypeTable& newTable,
                                    InputFile& deck, ToolOutput& out, CompareResult& result);

}  // namespace cardtag
