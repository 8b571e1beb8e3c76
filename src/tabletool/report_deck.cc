/*
 * Fills the records of the two report pages by walking the deck once, each card decided by one
 * table for an explain page and by both for a compare page. The callback must run decide on each
 * line, shown or not, since free format carries over from earlier lines. Totals cover the whole
 * deck, while cards and their reasons are kept up to a limit, except that an explain page keeps
 * each warned card.
 */
#include "tabletool/report_deck.h"

#include <algorithm>
#include <map>
#include <utility>

#include "tabletool/compare.h"
#include "tabletool/deck_walk.h"

namespace cardtag {

namespace {

std::string columnsOf(const CardImage& image) {
  std::string_view columns = image.view().substr(0, kPageColumns);
  // A blank card gives npos here and so an empty string; "ER 5" gives 3 and a length of 4.
  const std::size_t end = columns.find_last_not_of(' ');
  return std::string(columns.substr(0, end == std::string_view::npos ? 0 : end + 1));
}

std::string whyOf(CardExplainer& cards, std::uint64_t number, const RawLine& line,
                  const Decision& d) {
  std::string why;
  appendWhy(why, cards.table, cards.explain(number, line, d));
  return why;
}

}  // namespace

Failure readExplainPage(InputFile& deck, ExplainPage& page, DeckFacts& facts) {
  const CardTypeTable& table = *page.table;
  CardExplainer cards(table);
  page.counts = {};
  // Entries count from 1, so one slot more lets the number itself be the index.
  page.counts.byNumber.assign(static_cast<std::size_t>(table.count()) + 1, 0);
  page.cards.clear();
  page.head.lines = 0;
  const Failure f = walkDeck(
      deck, bytesNeededPerLine(cards.classifier), facts.lineFeeds,
      [&](std::uint64_t number, const RawLine& line, const CardImage& image) {
        page.head.lines = number;
        const Decision d = cards.decide(number, line, image);
        countOutcome(page.counts, d);
        const bool warned = d.outcome != Outcome::tagged;
        if (warned || number <= page.shownCards) {
          page.cards.push_back(
              {number, columnsOf(image), d, warned ? whyOf(cards, number, line, d) : ""});
        }
        return true;
      },
      &facts.saved);
  return f;
}

Failure readComparePage(InputFile& deck, ComparePage& page, DeckFacts& facts) {
  const CardTypeTable& oldTable = *page.oldTable;
  const CardTypeTable& newTable = *page.newTable;
  CardExplainer was(oldTable), now(newTable);
  // Both tables judge the same bytes of a line, so the more demanding one sets how many are kept.
  const std::size_t keep =
      std::max(bytesNeededPerLine(was.classifier), bytesNeededPerLine(now.classifier));
  // Keyed by the two outcomes in words, as compare counts them: bounded by
  // the tables, not the deck.
  std::map<std::pair<std::string, std::string>, ChangePair> pairs;
  std::string wasWords, nowWords;
  page.changed = 0;
  page.cards.clear();
  page.head.lines = 0;
  const Failure f = walkDeck(
      deck, keep, facts.lineFeeds,
      [&](std::uint64_t number, const RawLine& line, const CardImage& image) {
        page.head.lines = number;
        const Decision a = was.decide(number, line, image);
        const Decision b = now.decide(number, line, image);
        if (sameOutcome(oldTable, a, newTable, b)) return true;
        ++page.changed;
        wasWords.clear();
        nowWords.clear();
        appendOutcome(wasWords, oldTable, a);
        appendOutcome(nowWords, newTable, b);
        ChangePair& pair = pairs[{wasWords, nowWords}];
        // A new pair has count 0 and is filled in whole, with count 1; later cards just add to the
        // count, and the decisions stay those of the first card.
        if (pair.count++ == 0) pair = {wasWords, nowWords, a, b, 1};
        if (page.cards.size() < page.shownCards) {
          page.cards.push_back({number, columnsOf(image), a, b, whyOf(was, number, line, a),
                                whyOf(now, number, line, b)});
        }
        return true;
      },
      &facts.saved);
  page.pairs.clear();
  // Goes out in the map's order, by the old words and then the new.
  for (auto& [words, pair] : pairs) page.pairs.push_back(std::move(pair));
  return f;
}

}  // namespace cardtag
