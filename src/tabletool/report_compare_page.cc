/*
 * Writes the HTML page that shows what a change of table does to a deck: a header with the totals,
 * a chart and a table of the old and new outcomes, then the changed cards with the reasons of both
 * tables. It decides no card; the figures come from a ComparePage that is already filled. Text is
 * appended to one buffer, and spill gets it after the chart, after each card and at the end, so
 * that the caller can empty it on the way.
 */
#include "tabletool/report_html.h"
#include "tabletool/report_page.h"
#include "tabletool/report_parts.h"

namespace cardtag {

namespace {

// Each side of a pair's label in the chart.
constexpr std::size_t kSideWidth = 14;

// An internal error is shown by its kind alone here, without the missing name; the figures table
// has the full words.
std::string shortOutcome(const CardTypeTable& table, const Decision& d) {
  if (d.outcome == Outcome::tagged) return typeLabel(table, d.number, kSideWidth);
  return std::string(kindName(d.outcome));
}

void appendHead(std::string& out, const ComparePage& page) {
  out += "<header>\n<h1>What the change of table does to ";
  appendFileName(out, page.head.deck);
  out += "</h1>\n<p>from the table ";
  appendFileName(out, page.head.tables.at(0));
  out += " to the table ";
  appendFileName(out, page.head.tables.at(1));
  out += ", each card as cardtag tags it.</p>\n<dl class=\"facts\">\n";
  appendFact(out, "lines", "Lines", page.head.lines);
  appendFact(out, "changed", "Cards that change", page.changed);
  // Unsigned, so changed must not exceed lines; readComparePage counts a line once at most.
  appendFact(out, "unchanged", "Cards that stay", page.head.lines - page.changed);
  out += "</dl>\n";
  appendNotes(out, page.head.notes);
  out += "</header>\n";
}

void appendChanges(std::string& out, const ComparePage& page) {
  out += "<section id=\"types\">\n<h2>Changes by old and new type</h2>\n";
  if (page.pairs.empty()) {
    out += "<p id=\"no-change\">No card changes: the new table tags the deck exactly as the "
           "old one.</p>\n</section>\n";
    return;
  }
  std::vector<ChartBar> bars;
  int n = 0;
  for (const ChangePair& pair : page.pairs) {
    // The bar takes the new outcome's colour and its strip the old one's. pair-1 here and
    // count-pair-1 in the table below are the same pair, because both loops number page.pairs from
    // 1 in the same order.
    bars.push_back({"pair-" + std::to_string(++n),
                    shortOutcome(*page.oldTable, pair.wasDecision) + " \xE2\x86\x92 " +
                        shortOutcome(*page.newTable, pair.nowDecision),
                    pair.count, outcomeStyle(pair.nowDecision).colour,
                    outcomeStyle(pair.wasDecision).colour});
  }
  appendBarChart(out, "Cards that change, by their old and new outcome", bars);
  out += "<table class=\"figures\" id=\"figures\">\n<caption>The same figures</caption>\n"
         "<thead><tr><th>Old</th><th>New</th><th>Cards</th></tr></thead>\n<tbody>\n";
  n = 0;
  for (const ChangePair& pair : page.pairs) {
    out += "<tr id=\"count-pair-" + std::to_string(++n) + "\"><td>";
    appendHtml(out, pair.was);
    out += "</td><td>";
    appendHtml(out, pair.now);
    out += "</td><td class=\"n\">" + std::to_string(pair.count) + "</td></tr>\n";
  }
  out += "</tbody>\n</table>\n</section>\n";
}

void appendWhy(std::string& out, std::string_view side, std::string_view outcome,
               std::string_view why) {
  out += "<div>";
  out += side;
  out += ": ";
  appendHtml(out, outcome);
  out += ": ";
  appendHtml(out, why);
  out += "</div>";
}

void appendCards(std::string& out, const ComparePage& page, const PageSpill& spill) {
  const std::uint64_t shown = page.cards.size();
  out += "<section id=\"deck\">\n<h2>The cards that change</h2>\n<p id=\"shown\">";
  if (shown == page.changed) {
    out += "Every card that changes is shown";
  } else {
    // With 500 changed and 200 kept this reads "300 of 500".
    out += std::to_string(page.changed - shown) + " of " + std::to_string(page.changed) +
           " cards that change are left out: shown are the first " +
           std::to_string(page.shownCards) + " (--cards sets how many)";
  }
  out += ", with the old tag and the new one and why each table gave it; the cards that "
         "stay are counted, not shown.</p>\n";
  // Also the case when cards change but none was kept, so the note above goes out before the
  // return.
  if (shown == 0) {
    out += "</section>\n";
    return;
  }
  appendGridStart(out, "cards", {"Old tag", "New tag"});
  std::string outcome;
  for (const ChangedCard& card : page.cards) {
    // Filed under the new outcome and not marked as warned, whatever that outcome is.
    appendCardRowStart(out, card.line, card.now, false, card.columns);
    appendTagCell(out, *page.oldTable, card.was);
    appendTagCell(out, *page.newTable, card.now);
    // The grid has four columns, line, card and two tags: one empty cell and three spanned.
    out += "</tr>\n<tr class=\"why\"><td></td><td colspan=\"3\">";
    outcome.clear();
    appendOutcome(outcome, *page.oldTable, card.was);
    appendWhy(out, "old", outcome, card.whyWas);
    outcome.clear();
    appendOutcome(outcome, *page.newTable, card.now);
    appendWhy(out, "new", outcome, card.whyNow);
    out += "</td></tr>\n";
    spill(out);
  }
  appendGridEnd(out);
  out += "</section>\n";
}

}  // namespace

void writeComparePage(const ComparePage& page, std::string& out, const PageSpill& spill) {
  appendDocumentStart(out, page.head.deck + ": from " + page.head.tables.at(0) + " to " +
                               page.head.tables.at(1));
  appendHead(out, page);
  appendChanges(out, page);
  spill(out);
  appendCards(out, page, spill);
  appendDocumentEnd(out);
  spill(out);
}

}  // namespace cardtag
