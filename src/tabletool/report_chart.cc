/*
 * Draws a bar chart as inline SVG appended to the page, one row for each bar, scaled to the
 * largest count. The label helpers make text for the bars: an entry's number in three digits and
 * its name in printable glyphs. Titles and labels are escaped while the chart is written, so they
 * must be handed over unescaped.
 */
#include <algorithm>
#include <cstdio>

#include "base/cp437.h"
#include "tabletool/report_html.h"
#include "tabletool/report_parts.h"

namespace cardtag {

namespace {

// The chart's geometry in CSS pixels: labels right-aligned before the
// bars, the longest bar `kBarSpan` wide, its count after it.
constexpr int kWidth = 820;
constexpr int kLabelEnd = 300;
constexpr int kBarStart = 310;
// Bars end at 310 + 440 = 750 at most, which leaves 70 pixels of the width for the count.
constexpr int kBarSpan = 440;
constexpr int kRow = 22;
constexpr int kBarHeight = 16;
constexpr int kFromWidth = 10;  // the strip in the colour a change came from

void appendRect(std::string& out, int x, int y, int width, std::string_view colour) {
  out += "<rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" width=\"" +
         std::to_string(width) + "\" height=\"" + std::to_string(kBarHeight) + "\" fill=\"";
  out += colour;
  out += "\"></rect>";
}

}  // namespace

std::string typeNumber(int number) {
  char digits[8];
  std::snprintf(digits, sizeof digits, "%03d", number);
  return digits;
}

std::string typeLabel(const CardTypeTable& table, int number, std::size_t width) {
  std::string label = typeNumber(number) + " ";
  const std::string_view name = table.entry(number).name;
  const bool cut = name.size() > width;
  // At width 14 a name of 20 characters gives 13 and the ellipsis. width must be at least 1, as
  // width - 1 is unsigned.
  for (char ch : name.substr(0, cut ? width - 1 : name.size())) {
    const auto c = static_cast<unsigned char>(ch);
    if (isOwnGlyph(c)) {
      label += ch;
    } else {
      label += cp437Glyph(c);
    }
  }
  if (cut) label += "\xE2\x80\xA6";  // an ellipsis
  return label;
}

void appendBarChart(std::string& out, std::string_view title, const std::vector<ChartBar>& bars) {
  // Starts at 1, so that zero counts cannot lead to a division by zero.
  std::uint64_t most = 1;
  for (const ChartBar& bar : bars) most = std::max(most, bar.count);
  const int height = static_cast<int>(bars.size()) * kRow + 8;
  out += "<svg class=\"chart\" id=\"chart\" width=\"" + std::to_string(kWidth) + "\" height=\"" +
         std::to_string(height) + "\" viewBox=\"0 0 " + std::to_string(kWidth) + " " +
         std::to_string(height) + "\" role=\"img\" aria-labelledby=\"chart-title\">\n";
  out += "<title id=\"chart-title\">";
  appendHtml(out, title);
  out += "</title>\n";
  int y = 4;
  for (const ChartBar& bar : bars) {
    const int from = bar.fromColour.empty() ? 0 : kFromWidth + 2;
    const int span = kBarSpan - from;
    // A count of 50 against 200 gives 440 / 4 = 110 pixels, or 107 with the strip, whose 12 pixels
    // come off the span so that the longest bars end level. Small counts, zero too, still get 2
    // pixels. Multiplying as double keeps a large count from overflowing.
    const int width = std::max<int>(
        2, static_cast<int>((static_cast<double>(bar.count) * span) / static_cast<double>(most)));
    const std::string baseline = std::to_string(y + kBarHeight - 3);
    out += "<g class=\"bar\" id=\"bar-";
    appendHtml(out, bar.id);
    out += "\"><text class=\"label\" x=\"" + std::to_string(kLabelEnd) + "\" y=\"" + baseline +
           "\" text-anchor=\"end\">";
    appendHtml(out, bar.label);
    out += "</text>";
    if (from > 0) appendRect(out, kBarStart, y, kFromWidth, bar.fromColour);
    appendRect(out, kBarStart + from, y, width, bar.colour);
    out += "<text class=\"count\" x=\"" + std::to_string(kBarStart + from + width + 6) +
           "\" y=\"" + baseline + "\">" + std::to_string(bar.count) + "</text></g>\n";
    y += kRow;
  }
  out += "</svg>\n";
}

}  // namespace cardtag
