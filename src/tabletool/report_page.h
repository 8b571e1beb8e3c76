// cardtag-table report: a deck's card types as one self-contained HTML5
// page, and the change between two tables as another.
//
// The pages are written by pure functions from the records below, which
// hold only what a page shows: the counts, the cards shown and the warned
// (or changed) cards, never the whole deck.  A page needs nothing from
// outside it (its styles and its one small script are in it, its chart is
// inline SVG, and its policy lets it load nothing), reads the same with
// scripts off, and shows every byte of a card or a name as a glyph
// escaped for HTML (report_html.h).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "cardtable/card_type_table.h"
#include "convert/classifier.h"
#include "tabletool/explain.h"

namespace cardtag {

// How many cards the deck view shows at most unless told (--cards), and
// the most it may be told.
inline constexpr std::uint64_t kDefaultShownCards = 5000;
inline constexpr std::uint64_t kMostShownCards = 1000000;

// The first 80 columns of a card, the grid the pages show.
inline constexpr std::size_t kPageColumns = 80;

// What both pages say at the top.
struct PageHead {
  std::string deck;                 // the deck's name, as standard error shows it
  std::vector<std::string> tables;  // the table's, or the old and the new table's
  std::uint64_t lines = 0;
  std::vector<std::string> notes;   // cardtag's own lines about the deck or table
};

// A card the deck view shows.
struct PageCard {
  std::uint64_t line = 0;
  std::string columns;  // its first 80 columns as read, trailing spaces removed
  Decision decision;
  std::string why;  // explain's words, for a warned card; else empty
};

struct ExplainPage {
  PageHead head;
  const CardTypeTable* table = nullptr;
  ExplainCounts counts;
  // In line order: the first `shownCards` cards and every warned card.
  std::vector<PageCard> cards;
  std::uint64_t shownCards = kDefaultShownCards;
};

// A card that the two tables type otherwise.
struct ChangedCard {
  std::uint64_t line = 0;
  std::string columns;
  Decision was, now;
  std::string whyWas, whyNow;  // explain's words, by the old and the new table
};

// The cards of one (old, new) pair of outcomes.
struct ChangePair {
  std::string was, now;    // the outcomes in explain's words
  Decision wasDecision, nowDecision;  // of the first such card, for the colours
  std::uint64_t count = 0;
};

struct ComparePage {
  PageHead head;
  const CardTypeTable* oldTable = nullptr;
  const CardTypeTable* newTable = nullptr;
  std::vector<ChangePair> pairs;  // in the order of their words
  std::uint64_t changed = 0;
  // The first `shownCards` changed cards, in line order.
  std::vector<ChangedCard> cards;
  std::uint64_t shownCards = kDefaultShownCards;
};

// Takes what the page text holds so far, or leaves it (a page kept whole).
using PageSpill = std::function<void(std::string&)>;

// Appends the page to `out`, calling `spill` after each part and each card.
void writeExplainPage(const ExplainPage& page, std::string& out, const PageSpill& spill);
void writeComparePage(const ComparePage& page, std::string& out, const PageSpill& spill);

}  // namespace cardtag
