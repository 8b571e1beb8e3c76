// The parts both report pages share: the document around them, the head,
// the bar chart and the rows of the deck view.  Each appends HTML to `out`.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tabletool/report_page.h"

namespace cardtag {

// <!DOCTYPE html> to the opening <body>: the title, the policy that lets
// the page load nothing, and the styles.
void appendDocumentStart(std::string& out, std::string_view title);
// The filter script, and the closing tags.
void appendDocumentEnd(std::string& out);

// A file's name in the page's words: escaped, in a <span class="file">.
void appendFileName(std::string& out, std::string_view name);

// One figure of the head: <div><dt>NAME</dt><dd id="ID">COUNT</dd></div>.
void appendFact(std::string& out, std::string_view id, std::string_view name,
                std::uint64_t count);

// The notes of the head: cardtag's lines, one <li> each; nothing for none.
void appendNotes(std::string& out, const std::vector<std::string>& notes);

// One bar of a chart: its id (unique in the page), its label, the count,
// the bar's colour and, for a change, the colour it came from.
struct ChartBar {
  std::string id;
  std::string label;  // UTF-8, escaped when written
  std::uint64_t count = 0;
  std::string_view colour;
  std::string_view fromColour;  // empty unless a change
};

// An inline SVG bar chart, one horizontal bar per entry in the order
// given, each with its label and its count as text; `title` names it.
void appendBarChart(std::string& out, std::string_view title, const std::vector<ChartBar>& bars);

// A table number in three digits, as in the tag.
std::string typeNumber(int number);

// A card-type's label: its number in three digits and its name in glyphs,
// cut to `width` glyphs with an ellipsis; unescaped UTF-8.
std::string typeLabel(const CardTypeTable& table, int number, std::size_t width);

// The deck view's table, from its caption to the opening <tbody>: its
// header row, and a ruler of the 80 columns; `tagHeading` names the last
// column(s).
void appendGridStart(std::string& out, std::string_view id,
                     std::initializer_list<std::string_view> tagHeadings);
void appendGridEnd(std::string& out);

// The row that stands for the cards left out between two shown ones.
void appendGapRow(std::string& out, std::uint64_t first, std::uint64_t last, int columns);

// The start of a card's row, up to and including its 80 columns: the row's
// id is "L" and the line number, its data-type the outcome's class.
void appendCardRowStart(std::string& out, std::uint64_t line, const Decision& decision,
                        bool warned, std::string_view columns);

// The tag cell of a card: the tag of columns 81 to 98 for a tagged card
// (name and number), the warning kind for the rest, coloured by outcome.
void appendTagCell(std::string& out, const CardTypeTable& table, const Decision& decision);

}  // namespace cardtag
