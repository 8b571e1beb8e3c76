/*
 * Appends the pieces that report pages are built from: the head with its styles, the closing
 * script, facts, notes and the grid of cards. The pieces leave tags open for one another, so calls
 * must come in order: document start, then grid start, rows and grid end, then document end. A
 * card row is begun here, and the caller adds one tag cell for each heading and closes it. The
 * class names and data attributes written into the rows are what the style sheet and the filter
 * script go by.
 */
#include "tabletool/report_parts.h"

#include "convert/card_tag.h"
#include "tabletool/report_html.h"

namespace cardtag {

namespace {

// Nothing may be loaded: no font, style, script, image or frame from
// anywhere, the page's own inline styles and script alone.
constexpr std::string_view kPolicy =
    "default-src 'none'; style-src 'unsafe-inline'; script-src 'unsafe-inline'; "
    "base-uri 'none'; form-action 'none'";

// Fonts the reader's system has: DejaVu where it is installed, else its
// own sans-serif and monospace.
constexpr std::string_view kStyle =
    "body{font:15px/1.45 \"DejaVu Sans\",sans-serif;color:#1d1d1d;background:#fff;"
    "margin:24px 32px;}\n"
    "h1{font-size:22px;margin:0 0 4px;}h2{font-size:18px;margin:28px 0 8px;}\n"
    ".file,code,td.g,td.tag,td.card,pre{font-family:\"DejaVu Sans Mono\",monospace;}\n"
    ".file{font-weight:bold;}\n"
    "dl.facts{display:flex;flex-wrap:wrap;gap:10px;margin:14px 0;}\n"
    "dl.facts div{border:1px solid #d6d6d6;border-radius:4px;padding:4px 12px;}\n"
    "dl.facts dt{font-size:13px;color:#555;}\n"
    "dl.facts dd{margin:0;font-size:20px;font-weight:bold;}\n"
    "div.types{display:flex;flex-wrap:wrap;gap:8px 28px;align-items:flex-start;}\n"
    "ul.notes li{margin:4px 0;}\n"
    "table{border-collapse:collapse;}th,td{text-align:left;vertical-align:top;padding:2px 8px;}\n"
    "thead th{border-bottom:1px solid #999;}td.n{text-align:right;}\n"
    "table.figures td,table.figures th{padding:1px 10px;}\n"
    "table.warnings td{border-bottom:1px solid #e4e4e4;}\n"
    "table.warnings span{padding:1px 5px;border-radius:3px;white-space:nowrap;}\n"
    "td.card,td.g,td.tag{white-space:pre;}\n"
    "table.grid{font-size:14px;}\n"
    "table.grid td,table.grid th{padding:0 6px;line-height:20px;}\n"
    "table.grid td.g{background:#f6f3ea;}\n"
    "table.grid tbody th{text-align:right;font-weight:normal;color:#555;}\n"
    "table.grid tr.warned th{color:#c62828;font-weight:bold;}\n"
    "table.grid tr.ruler td{color:#888;}\n"
    "tr.gap td{color:#666;font-style:italic;padding:2px 6px;}\n"
    "tr.why td{font-size:13px;color:#333;line-height:1.4;padding:2px 6px 6px;}\n"
    "tr.why div{width:0;min-width:100%;}\n"
    "span.swatch{display:inline-block;width:12px;height:12px;margin-right:6px;"
    "vertical-align:-1px;}\n"
    "ul.legend{list-style:none;padding:0;display:flex;flex-wrap:wrap;gap:4px 18px;}\n"
    "label.filter{display:block;margin:8px 0;}\n"
    ":target{outline:2px solid #1565c0;}\n"
    "svg.chart text{font:13px \"DejaVu Sans Mono\",monospace;fill:#1d1d1d;}\n";

// Filtering of the deck view, and nothing more: the page reads the same
// without it.  It reads no text of the deck, and writes none.
constexpr std::string_view kScript =
    "(function () {\n"
    "  var tables = document.querySelectorAll('table.grid');\n"
    "  var legend = document.getElementById('legend');\n"
    "  if (tables.length !== 1 || !legend) return;\n"
    "  var rows = tables[0].tBodies[0].rows;\n"
    "  var select = document.createElement('select');\n"
    "  select.id = 'filter';\n"
    "  function add(value, text) {\n"
    "    var option = document.createElement('option');\n"
    "    option.value = value;\n"
    "    option.textContent = text;\n"
    "    select.appendChild(option);\n"
    "  }\n"
    "  add('', 'every card shown');\n"
    "  add('warned', 'the warned cards');\n"
    "  var items = legend.querySelectorAll('li[data-type]');\n"
    "  for (var i = 0; i !== items.length; ++i) add(items[i].dataset.type, items[i].textContent);\n"
    "  function apply() {\n"
    "    var wanted = select.value;\n"
    "    for (var i = 0; i !== rows.length; ++i) {\n"
    "      var row = rows[i];\n"
    "      var shown = wanted === '' ||\n"
    "          (wanted === 'warned' ? row.classList.contains('warned') : row.dataset.type === wanted);\n"
    "      row.hidden = !shown;\n"
    "    }\n"
    "  }\n"
    "  select.addEventListener('change', apply);\n"
    "  var label = document.createElement('label');\n"
    "  label.className = 'filter';\n"
    "  label.textContent = 'Show: ';\n"
    "  label.appendChild(select);\n"
    "  tables[0].parentNode.insertBefore(label, tables[0]);\n"
    "  var asked = new URLSearchParams(window.location.search).get('show');\n"
    "  if (asked !== null) {\n"
    "    select.value = asked;\n"
    "    apply();\n"
    "  }\n"
    "})();\n";

// 80 characters, one over each card column shown, with a digit at each tenth.
constexpr std::string_view kRuler =
    "----+----1----+----2----+----3----+----4----+----5----+----6----+----7----+----8";

}  // namespace

void appendDocumentStart(std::string& out, std::string_view title) {
  out += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
  out += "<meta http-equiv=\"Content-Security-Policy\" content=\"";
  out += kPolicy;
  out += "\">\n<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
  // CARDTAG_VERSION is joined to the literals around it, so it must itself be a string literal.
  out += "<meta name=\"generator\" content=\"cardtag-table " CARDTAG_VERSION "\">\n<title>";
  appendHtml(out, title);
  out += "</title>\n<style>\n";
  out += kStyle;
  // One class for each palette colour, from p0 upwards, so a cell needs a class name and no style
  // of its own.
  for (std::size_t i = 0; i < kTypePalette.size(); ++i) {
    out += ".p" + std::to_string(i) + "{background:";
    out += kTypePalette[i];
    out += ";}\n";
  }
  // Paired with kWarningColours by index: the order must be the same in both, and a further colour
  // needs a further selector here.
  static constexpr std::string_view kKinds[] = {".no-match", ".mults", ".internal-error"};
  for (std::size_t i = 0; i < kWarningColours.size(); ++i) {
    out += kKinds[i];
    out += "{background:";
    out += kWarningColours[i];
    out += ";color:#fff;}\n";
  }
  out += "</style>\n</head>\n<body>\n";
}

// The script goes last because it runs as soon as it is read and looks for the grid and the
// legend, which must be in the document by then. On a page without a legend, such as the compare
// page, it returns at once and adds no filter.
void appendDocumentEnd(std::string& out) {
  out += "<script>\n";
  out += kScript;
  out += "</script>\n</body>\n</html>\n";
}

void appendFileName(std::string& out, std::string_view name) {
  out += "<span class=\"file\">";
  appendHtml(out, name);
  out += "</span>";
}

// id goes in as it is, so it must be plain text fit for an attribute; name is escaped.
void appendFact(std::string& out, std::string_view id, std::string_view name,
                std::uint64_t count) {
  out += "<div><dt>";
  appendHtml(out, name);
  out += "</dt><dd id=\"";
  out += id;
  out += "\">" + std::to_string(count) + "</dd></div>\n";
}

void appendNotes(std::string& out, const std::vector<std::string>& notes) {
  // No notes, no list: an empty one would still take up its margins.
  if (notes.empty()) return;
  out += "<ul class=\"notes\" id=\"notes\">\n";
  for (const std::string& note : notes) {
    out += "<li><code>";
    appendHtml(out, note);
    out += "</code></li>\n";
  }
  out += "</ul>\n";
}

// Opens the table and its body; appendGridEnd closes both. The grid is two columns wider than the
// number of headings, and appendGapRow must be given that sum.
void appendGridStart(std::string& out, std::string_view id,
                     std::initializer_list<std::string_view> tagHeadings) {
  out += "<table class=\"grid\" id=\"";
  out += id;
  out += "\">\n<thead>\n<tr><th>Line</th><th>Columns 1 to 80</th>";
  for (std::string_view heading : tagHeadings) {
    out += "<th>";
    appendHtml(out, heading);
    out += "</th>";
  }
  out += "</tr>\n<tr class=\"ruler\"><th></th><td class=\"g\">";
  out += kRuler;
  out += "</td>";
  // Empty cells below the tag headings keep the ruler row as wide as the rest.
  for (std::size_t i = 0; i < tagHeadings.size(); ++i) out += "<td></td>";
  out += "</tr>\n</thead>\n<tbody>\n";
}

void appendGridEnd(std::string& out) { out += "</tbody>\n</table>\n"; }

void appendGapRow(std::string& out, std::uint64_t first, std::uint64_t last, int columns) {
  out += "<tr class=\"gap\"><td colspan=\"" + std::to_string(columns) + "\">";
  out += first == last ? "line " + std::to_string(first)
                       : "lines " + std::to_string(first) + " to " + std::to_string(last);
  out += " not shown</td></tr>\n";
}

void appendCardRowStart(std::string& out, std::uint64_t line, const Decision& decision,
                        bool warned, std::string_view columns) {
  const std::string number = std::to_string(line);
  out += "<tr id=\"L" + number + "\" class=\"";
  out += warned ? "card warned" : "card";
  out += "\" data-type=\"" + outcomeKey(decision) + "\"><th>" + number +
         "</th><td class=\"g\">";
  appendGlyphsHtml(out, columns);
  out += "</td>";
}

// table must be the one that made the decision, as the number is looked up in it: the same number
// can be another type in another table.
void appendTagCell(std::string& out, const CardTypeTable& table, const Decision& decision) {
  out += "<td class=\"tag " + outcomeStyle(decision).cssClass + "\">";
  if (decision.outcome == Outcome::tagged) {
    // Shows the tag as buildCardTag makes it, not the type's bare name.
    const CardTag tag = buildCardTag(decision.number, table.entry(decision.number).name);
    appendGlyphsHtml(out, std::string_view(tag.data(), tag.size()), false);
  } else {
    out += kindName(decision.outcome);
  }
  out += "</td>";
}

}  // namespace cardtag
