// Reading a deck into the records of cardtag-table report's pages: every
// card decided by cardtag's own reader and classifier, as explain decides
// it (CardExplainer), and only what a page shows kept.
#pragma once

#include <cstdint>

#include "host/files.h"
#include "convert/deck_reader.h"
#include "tabletool/report_page.h"

namespace cardtag {

// What the reading learned of the deck beside the page: the cards that
// hold a line feed and how the deck was saved, for cardtag's notes.
struct DeckFacts {
  LineFeedLines lineFeeds;
  DeckSaved saved = DeckSaved::asBytes;
};

// Fills page.counts, page.cards and page.head.lines from the deck, with
// page.table and page.shownCards set.  Fails with the reader's code, 62
// for a deck with no data.
[[nodiscard]] Failure readExplainPage(InputFile& deck, ExplainPage& page, DeckFacts& facts);

// Fills page.pairs, page.changed, page.cards and page.head.lines, with
// both tables and page.shownCards set; an outcome changes as compare says
// (sameOutcome).
[[nodiscard]] Failure readComparePage(InputFile& deck, ComparePage& page, DeckFacts& facts);

}  // namespace cardtag
