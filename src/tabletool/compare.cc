/*
 * Runs one deck through two tables at once and reports the cards they decide differently. A single
 * walkDeck pass hands each card to both classifiers; differing cards are printed as they come and
 * tallied by their pair of outcomes, and the tallies and the total follow after the walk.
 */
#include "tabletool/compare.h"

#include <algorithm>
#include <map>
#include <string>
#include <utility>

#include "convert/classifier.h"
#include "tabletool/deck_walk.h"
#include "tabletool/explain.h"
#include "tabletool/report_text.h"

namespace cardtag {

namespace {

constexpr std::size_t kShownColumns = 20;

}  // namespace

bool sameOutcome(const CardTypeTable& oldTable, const Decision& a, const CardTypeTable& newTable,
                 const Decision& b) {
  if (a.outcome != b.outcome) return false;
  switch (a.outcome) {
    case Outcome::tagged:
      // The number alone is not enough: entry 3 may carry one name in the old table and another in
      // the new.
      return a.number == b.number && oldTable.entry(a.number).name == newTable.entry(b.number).name;
    case Outcome::internalError:
      return a.assignedName == b.assignedName;
    default:
      return true;
  }
}

Failure compareTables(const CardTypeTable& oldTable, const CardTypeTable& newTable, InputFile& deck,
                      ToolOutput& out, CompareResult& result) {
  CardClassifier oldClassifier = prepareClassifier(oldTable);
  CardClassifier newClassifier = prepareClassifier(newTable);
  // Both classifiers read the same raw line, so the reader must keep as many bytes as the more
  // demanding one needs.
  const std::size_t keep =
      std::max(bytesNeededPerLine(oldClassifier), bytesNeededPerLine(newClassifier));
  // Keyed by the two outcomes in words: bounded by the tables, not the deck.
  std::map<std::pair<std::string, std::string>, std::uint64_t> pairs;
  std::string was, now;
  result = {};
  const Failure f =
      walkDeck(deck, keep, result.lineFeeds, [&](std::uint64_t number, const RawLine& line, const CardImage& image) {
        result.cards = number;
        // Both must decide every card, in deck order, since a classifier carries its free format
        // state from card to card.
        const Decision a = decideCard(oldClassifier, line, image);
        const Decision b = decideCard(newClassifier, line, image);
        if (sameOutcome(oldTable, a, newTable, b)) return true;
        ++result.differing;
        was.clear();
        now.clear();
        appendOutcome(was, oldTable, a);
        appendOutcome(now, newTable, b);
        ++pairs[{was, now}];
        out.text += std::to_string(number) + ": " + was + " -> " + now + " | ";
        appendCardGlyphs(out.text, image.view().substr(0, kShownColumns));
        out.text += '\n';
        drainOutput(out);
        return true;
      });
  // A failed read ends without tallies or total, though differing cards found before it are
  // already in the output.
  if (f != kOk) return f;
  for (const auto& [key, n] : pairs) {
    appendCount(out.text, n);
    out.text += key.first + " -> " + key.second + "\n";
  }
  out.text +=
      std::to_string(result.differing) + " of " + std::to_string(result.cards) + " cards differ\n";
  drainOutput(out, true);
  return kOk;
}

}  // namespace cardtag
