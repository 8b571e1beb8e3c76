/*
 * Writes the report page for one table, appending to a single string in page order: head, types,
 * warnings, deck. The figures come from page.counts, where a type's table number is its index, and
 * the rows from page.cards, walked once for the warnings and once for the deck view. The spill
 * callback may empty the string between pieces, so the code only appends and never looks back at
 * what it wrote.
 */
#include "tabletool/report_page.h"

#include "tabletool/report_html.h"
#include "tabletool/report_parts.h"

namespace cardtag {

namespace {

// Cuts the labels of the chart and the legend only; the figures table and the unused list give
// names in full.
constexpr std::size_t kLabelWidth = 30;
// The chart, the figures table and the legend all walk this array, which keeps the warnings in the
// same order in each.
constexpr Outcome kWarningKinds[] = {Outcome::noMatch, Outcome::mults, Outcome::internalError};

bool isWarned(const Decision& d) { return d.outcome != Outcome::tagged; }

// The counts are kept per missing entry name; the sum is the number of cards with an internal
// error.
std::uint64_t internalErrors(const ExplainCounts& counts) {
  std::uint64_t n = 0;
  for (const auto& [name, count] : counts.internalErrors) n += count;
  return n;
}

std::uint64_t kindCount(const ExplainCounts& counts, Outcome kind) {
  switch (kind) {
    case Outcome::noMatch:
      return counts.noMatch;
    case Outcome::mults:
      return counts.mults;
    case Outcome::internalError:
      return internalErrors(counts);
    case Outcome::tagged:
      break;
  }
  return 0;
}

// Carries nothing but the outcome, enough for outcomeStyle and outcomeKey, which read the number
// only when the outcome is tagged.
Decision kindDecision(Outcome kind) {
  Decision d;
  d.outcome = kind;
  return d;
}

Decision typeDecision(int number) {
  Decision d;
  d.outcome = Outcome::tagged;
  d.number = number;
  return d;
}

void appendHead(std::string& out, const ExplainPage& page) {
  const ExplainCounts& counts = page.counts;
  std::uint64_t tagged = 0;
  for (std::uint64_t n : counts.byNumber) tagged += n;
  out += "<header>\n<h1>The card types of ";
  appendFileName(out, page.head.deck);
  out += "</h1>\n<p>by the table ";
  appendFileName(out, page.head.tables.at(0));
  out += ", each card as cardtag tags it.</p>\n<dl class=\"facts\">\n";
  appendFact(out, "lines", "Lines", page.head.lines);
  appendFact(out, "tagged", "Tagged cards", tagged);
  appendFact(out, "no-match", "No match", counts.noMatch);
  appendFact(out, "mults", "Mults (several types match)", counts.mults);
  appendFact(out, "internal-error", "Internal errors", internalErrors(counts));
  out += "</dl>\n";
  appendNotes(out, page.head.notes);
  out += "</header>\n";
}

// Writes key, number and name as they are, so a caller must pass text that is already HTML. Names
// from the table go through appendGlyphsHtml first; the kind names hold no character that needs
// escaping.
void appendFigureRow(std::string& out, std::string_view key, std::string_view number,
                     std::string_view name, std::uint64_t count) {
  out += "<tr id=\"count-";
  out += key;
  out += "\"><td>";
  out += number;
  out += "</td><td>";
  out += name;  // already HTML
  out += "</td><td class=\"n\">" + std::to_string(count) + "</td></tr>\n";
}

void appendTypes(std::string& out, const ExplainPage& page) {
  const CardTypeTable& table = *page.table;
  const ExplainCounts& counts = page.counts;
  std::vector<ChartBar> bars;
  for (int n = 1; n <= table.count(); ++n) {
    // Table numbers start at 1 and index byNumber directly, so it must hold at least table.count()
    // + 1 entries.
    const std::uint64_t count = counts.byNumber[static_cast<std::size_t>(n)];
    if (count == 0) continue;
    // The label stays unescaped here because appendBarChart escapes it; escaping it twice would
    // show the references themselves.
    bars.push_back({"t" + std::to_string(n), typeLabel(table, n, kLabelWidth), count,
                    kTypePalette[paletteIndex(n)], {}});
  }
  for (Outcome kind : kWarningKinds) {
    const std::uint64_t count = kindCount(counts, kind);
    if (count == 0) continue;
    bars.push_back({std::string(kindWord(kind)), std::string(kindName(kind)), count,
                    outcomeStyle(kindDecision(kind)).colour, {}});
  }
  out += "<section id=\"types\">\n<h2>Cards by type</h2>\n<div class=\"types\">\n";
  appendBarChart(out, "Cards by type, in table order, then the warnings", bars);

  out += "<table class=\"figures\" id=\"figures\">\n<caption>The same figures</caption>\n"
         "<thead><tr><th>Number</th><th>Type</th><th>Cards</th></tr></thead>\n<tbody>\n";
  std::string name;
  for (int n = 1; n <= table.count(); ++n) {
    const std::uint64_t count = counts.byNumber[static_cast<std::size_t>(n)];
    if (count == 0) continue;
    name.clear();
    // Appends, hence the clear before it. With trimmed false, trailing spaces in an entry's name
    // are kept.
    appendGlyphsHtml(name, table.entry(n).name, false);
    appendFigureRow(out, "t" + std::to_string(n), typeNumber(n), name, count);
  }
  for (Outcome kind : kWarningKinds) {
    if (const std::uint64_t count = kindCount(counts, kind); count != 0)
      appendFigureRow(out, kindWord(kind), "", kindName(kind), count);
  }
  int missing = 0;
  // These rows break down the internal error row above and do not add to it: two missing names
  // with 3 and 1 cards give a total row of 4, then internal-error-1 and internal-error-2 with 3
  // and 1.
  for (const auto& [assigned, count] : counts.internalErrors) {
    name = "internal error: no entry named ";
    appendGlyphsHtml(name, assigned, false);
    appendFigureRow(out, "internal-error-" + std::to_string(++missing), "", name, count);
  }
  out += "</tbody>\n</table>\n</div>\n";

  out += "<h3>Types the deck never uses</h3>\n";
  std::string unused;
  for (int n = 1; n <= table.count(); ++n) {
    // The reverse of the test in the loops above, so each type is either in the figures or in this
    // list.
    if (counts.byNumber[static_cast<std::size_t>(n)] != 0) continue;
    unused += "<li id=\"unused-" + std::to_string(n) + "\">";
    unused += typeNumber(n) + " ";
    appendGlyphsHtml(unused, table.entry(n).name, false);
    unused += "</li>\n";
  }
  if (unused.empty()) {
    out += "<p id=\"unused\">None: the deck uses every type of the table.</p>\n";
  } else {
    out += "<ul id=\"unused\">\n" + unused + "</ul>\n";
  }
  out += "</section>\n";
}

void appendWarnings(std::string& out, const ExplainPage& page, const PageSpill& spill) {
  out += "<section id=\"warnings\">\n<h2>Warnings</h2>\n";
  bool any = false;
  for (const PageCard& card : page.cards) {
    if (!isWarned(card.decision)) continue;
    // The table opens at the first warned card, and the same flag picks the ending, so a deck
    // without warnings gets a sentence and no empty table.
    if (!any) {
      out += "<table class=\"warnings\">\n<thead><tr><th>Line</th><th>Outcome</th>"
             "<th>Columns 1 to 80</th><th>Why</th></tr></thead>\n<tbody>\n";
      any = true;
    }
    const std::string line = std::to_string(card.line);
    // The link leads to the card's row in the deck view. It has a target because both sections
    // walk the same page.cards.
    out += "<tr id=\"W" + line + "\"><td><a href=\"#L" + line + "\">" + line +
           "</a></td><td><span class=\"" + outcomeStyle(card.decision).cssClass + "\">";
    std::string outcome;
    appendOutcome(outcome, *page.table, card.decision);
    appendHtml(out, outcome);
    out += "</span></td><td class=\"card\">";
    appendGlyphsHtml(out, card.columns);
    out += "</td><td>";
    appendHtml(out, card.why);
    out += "</td></tr>\n";
    // Handing over after each row lets a long page leave in pieces instead of growing in memory.
    spill(out);
  }
  out += any ? "</tbody>\n</table>\n" : "<p>No card gets a warning.</p>\n";
  out += "</section>\n";
}

void appendLegend(std::string& out, const ExplainPage& page) {
  const CardTypeTable& table = *page.table;
  out += "<ul class=\"legend\" id=\"legend\">\n";
  auto item = [&](const Decision& d, std::string_view label) {
    // The key keeps types apart that share a colour: types 1 and 11 both have class p0, but keys
    // t1 and t11.
    out += "<li data-type=\"" + outcomeKey(d) + "\"><span class=\"swatch " +
           outcomeStyle(d).cssClass + "\"></span>";
    appendHtml(out, label);
    out += "</li>\n";
  };
  for (int n = 1; n <= table.count(); ++n) {
    if (page.counts.byNumber[static_cast<std::size_t>(n)] != 0)
      item(typeDecision(n), typeLabel(table, n, kLabelWidth));
  }
  for (Outcome kind : kWarningKinds) {
    if (kindCount(page.counts, kind) != 0) item(kindDecision(kind), kindName(kind));
  }
  out += "</ul>\n";
}

void appendDeck(std::string& out, const ExplainPage& page, const PageSpill& spill) {
  const std::uint64_t shown = page.cards.size();
  out += "<section id=\"deck\">\n<h2>The deck</h2>\n<p id=\"shown\">";
  if (shown == page.head.lines) {
    out += "Every card is shown";
  } else {
    // Unsigned, so page.cards must not hold more cards than the deck has lines. With 11 lines and
    // 6 cards shown it reads "5 of 11".
    out += std::to_string(page.head.lines - shown) + " of " + std::to_string(page.head.lines) +
           " cards are left out: shown are the first " + std::to_string(page.shownCards) +
           " and every warned card (--cards sets how many)";
  }
  out += ", each with its line number, its 80 columns as the screen shows them, and its "
         "tag of columns 81 to 98 in its type's colour.</p>\n";
  appendLegend(out, page);
  appendGridStart(out, "cards", {"Tag (columns 81 to 98)"});
  // The lowest line not yet covered by a card or a gap row. The cards must be in rising line
  // order, or gaps would be wrong or repeated. For cards 3, 5 and 7 of 11 lines, the gap rows are
  // 1 to 2, 4 to 4 and 6 to 6, and after the loop 8 to 11.
  std::uint64_t next = 1;
  for (const PageCard& card : page.cards) {
    if (card.line > next) appendGapRow(out, next, card.line - 1, 3);
    next = card.line + 1;
    appendCardRowStart(out, card.line, card.decision, isWarned(card.decision), card.columns);
    appendTagCell(out, *page.table, card.decision);
    out += "</tr>\n";
    spill(out);
  }
  // The lines after the last shown card. For a deck of no lines next is still 1, so no row is
  // written.
  if (next <= page.head.lines) appendGapRow(out, next, page.head.lines, 3);
  appendGridEnd(out);
  out += "</section>\n";
}

}  // namespace

// Needs a non-null page.table and at least one name in head.tables, since at(0) throws on an empty
// list. The spill must hold a function even when the page is kept whole, as calling an empty
// std::function throws.
void writeExplainPage(const ExplainPage& page, std::string& out, const PageSpill& spill) {
  std::string title = page.head.deck + ": card types by " + page.head.tables.at(0);
  appendDocumentStart(out, title);
  appendHead(out, page);
  appendTypes(out, page);
  spill(out);
  appendWarnings(out, page, spill);
  appendDeck(out, page, spill);
  appendDocumentEnd(out);
  // Hands over the end of the deck section and the closing tags, which the spills after each card
  // have not seen.
  spill(out);
}

}  // namespace cardtag
