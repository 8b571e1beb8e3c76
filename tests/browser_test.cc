// cardtag-table report's pages as a person sees them: loaded from a file
// URL by Debian's Chromium, headless, with scripts on and off, the DOM
// read back, the console and the network watched, and a screenshot's
// pixels checked.  Where Chromium is missing these are skipped with the
// reason; under CI (the variable CI set) that fails instead.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "browser_support.h"
#include "cardtable/definitions_file.h"
#include "e2e_support.h"
#include "tabletool/report_html.h"

namespace cardtag::browser {
namespace {

using e2e::Sandbox;

#define NEED_BROWSER()                                                               \
  if (const std::string missing = missingBrowser(); !missing.empty()) {              \
    if (std::getenv("CI") != nullptr) FAIL() << "under CI the browser must be here: " << missing; \
    GTEST_SKIP() << "browser tests skipped: " << missing;                            \
  }

std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

e2e::Result tableTool(const Sandbox& box, const std::vector<std::string>& args) {
  e2e::Options options;
  options.binary = CARDTAG_TABLE_BINARY;
  return e2e::runCardtag(box, args, options);
}

std::vector<std::string> exampleNames() {
  std::istringstream lines(readText(CARDTAG_SOURCE_DIR "/examples/names.txt"));
  std::vector<std::string> names;
  for (std::string name; std::getline(lines, name);) names.push_back(name);
  return names;
}

// The example deck, then more cards than the deck view shows and a
// warning after them; the example table without BLANK_LINE, so that the
// blank card is an internal error.
void layVariedDeck(const Sandbox& box) {
  std::string deck = readText(CARDTAG_SOURCE_DIR "/examples/payroll.dck");
  for (int i = 0; i < 40; ++i) deck += "DA " + std::to_string(i) + "\r\n";
  deck += "ZZ LATE\r\nDA LAST\r\n";
  box.write("varied.dck", deck);
  std::vector<std::string> names = exampleNames();
  std::erase(names, "BLANK_LINE");
  box.write("T.FND", definitionsFileFor(names));
}

// What explain says of the same deck: the facts the page must hold.
struct Expected {
  std::map<int, std::uint64_t> byNumber;  // every type of the table
  std::map<std::string, std::uint64_t> kinds;
  std::set<std::uint64_t> warned;
  std::uint64_t lines = 0;
};

Expected explainOf(const Sandbox& box, const std::string& table, const std::string& deck) {
  Expected e;
  const e2e::Result summary = tableTool(box, {"explain", "--summary", "--json", table, deck});
  EXPECT_EQ(summary.status, 0) << summary.errors;
  const nlohmann::json counts = nlohmann::json::parse(summary.screen);
  for (const nlohmann::json& type : counts.at("types"))
    e.byNumber[type.at("number")] = type.at("count");
  e.kinds["no-match"] = counts.at("no-match");
  e.kinds["mults"] = counts.at("mults");
  e.kinds["internal-error"] = 0;
  for (const auto& [name, n] : counts.at("internal-error").items())
    e.kinds["internal-error"] += n.get<std::uint64_t>();
  const e2e::Result warnings = tableTool(box, {"explain", "--warnings", "--json", table, deck});
  std::istringstream lines(warnings.screen);
  for (std::string line; std::getline(lines, line);)
    e.warned.insert(nlohmann::json::parse(line).at("line").get<std::uint64_t>());
  const e2e::Result all = tableTool(box, {"explain", "--json", table, deck});
  for (char c : all.screen) e.lines += c == '\n';
  return e;
}

std::string dd(const Node& dom, const std::string& id) {
  const Node* node = byId(dom, id);
  return node == nullptr ? "(no #" + id + ")" : node->textContent();
}

// The page's figures, bars, warnings, deck rows and unused types against
// explain's, the DOM as the browser built it.
void checkExplainPage(const Node& dom, const Expected& e, std::uint64_t shownCards) {
  std::uint64_t tagged = 0;
  std::set<std::string> usedBars, unused;
  for (const auto& [n, count] : e.byNumber) {
    tagged += count;
    (count == 0 ? unused : usedBars).insert((count == 0 ? "unused-" : "bar-t") + std::to_string(n));
  }
  EXPECT_EQ(dd(dom, "lines"), std::to_string(e.lines));
  EXPECT_EQ(dd(dom, "tagged"), std::to_string(tagged));
  for (const auto& [kind, count] : e.kinds) {
    EXPECT_EQ(dd(dom, kind), std::to_string(count)) << kind;
    if (count > 0) usedBars.insert("bar-" + kind);
  }

  // One bar per used type (and warning kind), its count as its text and
  // its colour the palette's.
  const Node* chart = byId(dom, "chart");
  ASSERT_NE(chart, nullptr);
  ASSERT_EQ(chart->tag, "svg");
  std::set<std::string> bars;
  for (const Node* g : all(*chart, "g")) {
    if (!g->hasClass("bar")) continue;
    const std::string id = g->attribute("id");
    bars.insert(id);
    const std::string key = id.substr(4);
    const std::uint64_t count =
        key[0] == 't' ? e.byNumber.at(std::stoi(key.substr(1))) : e.kinds.at(key);
    std::string shownCount;
    std::string fill;
    for (const Node* text : all(*g, "text"))
      if (text->hasClass("count")) shownCount = text->textContent();
    for (const Node* rect : all(*g, "rect")) fill = rect->attribute("fill");
    EXPECT_EQ(shownCount, std::to_string(count)) << id;
    if (key[0] == 't') {
      EXPECT_EQ(fill, kTypePalette[paletteIndex(std::stoi(key.substr(1)))]) << id;
    }
  }
  EXPECT_EQ(bars, usedBars);

  std::set<std::string> unusedShown;
  if (const Node* list = byId(dom, "unused"); list != nullptr) {
    for (const Node* li : all(*list, "li")) unusedShown.insert(li->attribute("id"));
  }
  EXPECT_EQ(unusedShown, unused);

  // One row per shown card: the first ones and every warned one.
  std::set<std::uint64_t> rows, expectedRows = e.warned;
  for (std::uint64_t n = 1; n <= std::min(shownCards, e.lines); ++n) expectedRows.insert(n);
  for (const Node* tr : all(dom, "tr")) {
    if (tr->hasClass("card")) rows.insert(std::stoull(tr->attribute("id").substr(1)));
  }
  EXPECT_EQ(rows, expectedRows);

  // Every warning with its line number, linking to its card's row.
  const Node* section = byId(dom, "warnings");
  ASSERT_NE(section, nullptr);
  std::set<std::uint64_t> linked;
  for (const Node* a : all(*section, "a")) {
    const std::string target = a->attribute("href");
    ASSERT_EQ(target.substr(0, 2), "#L") << target;
    const Node* row = byId(dom, target.substr(1));
    ASSERT_NE(row, nullptr) << target << " leads nowhere";
    EXPECT_TRUE(row->hasClass("warned")) << target;
    EXPECT_EQ(a->textContent(), target.substr(2));
    linked.insert(std::stoull(target.substr(2)));
  }
  EXPECT_EQ(linked, e.warned);
}

TEST(Browser, ThePageHoldsExplainsFiguresWithScriptsOnAndOff) {
  NEED_BROWSER();
  Sandbox box;
  layVariedDeck(box);
  const e2e::Result made = tableTool(box, {"report", "--cards", "12", "-o", "page.html", "T.FND", "varied.dck"});
  ASSERT_EQ(made.status, 0) << made.errors;
  const Expected expected = explainOf(box, "T.FND", "varied.dck");
  ASSERT_EQ(expected.warned, (std::set<std::uint64_t>{10, 15, 16, 61}));
  for (const bool scripts : {true, false}) {
    SCOPED_TRACE(scripts ? "scripts on" : "scripts off");
    const Loaded page = load(box, "page.html", PageLoad().withScripts(scripts).withNetLog("net.json"));
    ASSERT_EQ(page.status, 0) << page.errors;
    const auto dom = parseDom(page.dom);
    checkExplainPage(*dom, expected, 12);
    EXPECT_EQ(page.console, std::vector<std::string>{});
    EXPECT_EQ(pageRequests(box.read("net.json")), std::vector<std::string>{});
    // The filter is the script's, and the page needs it for nothing else.
    EXPECT_EQ(byId(*dom, "filter") != nullptr, scripts);
  }
}

// ?show= picks the cards the filter shows at the start.
TEST(Browser, TheFilterHidesTheCardsNotAskedFor) {
  NEED_BROWSER();
  Sandbox box;
  layVariedDeck(box);
  ASSERT_EQ(tableTool(box, {"report", "-o", "page.html", "T.FND", "varied.dck"}).status, 0);
  const auto shownRows = [&](const std::string& query) {
    const Loaded page = load(box, "page.html", PageLoad().withQuery(query));
    EXPECT_EQ(page.console, std::vector<std::string>{});
    std::set<std::string> shown;
    const auto dom = parseDom(page.dom);
    for (const Node* tr : all(*dom, "tr")) {
      if (tr->hasClass("card") && !tr->has("hidden")) shown.insert(tr->attribute("id"));
    }
    return shown;
  };
  EXPECT_EQ(shownRows("?show=warned"), (std::set<std::string>{"L10", "L15", "L16", "L61"}));
  EXPECT_EQ(shownRows("?show=t11"), (std::set<std::string>{"L1"}));  // JB_JOB
}

// A deck whose cards are markup, quotes, references and odd bytes, and a
// table whose names are markup: each shows as its glyphs, nothing runs,
// and no element is opened or closed by them.
TEST(Browser, AHostileDeckShowsAsTextAndRunsNothing) {
  NEED_BROWSER();
  Sandbox box;
  std::string longLine;
  while (longLine.size() < 10000) longLine += "<script>console.log(9)</script>";
  longLine.resize(10000);
  const std::vector<std::string> cards = {
      "<script>alert(1)</script>",
      "</table></td></tr></tbody><b>",
      "\"double\" 'single'",
      "&amp; & &lt; &#60;",
      std::string("AB\0CD", 5),
      "\x1b[31mESC",
      "\x80\x9b\xdb\xff above 127",
      "<img src=x onerror=console.log(8)>",
      longLine,
      "<i>tagged <!-- an open comment",
  };
  // What the screen shows of each: NUL dropped, as the deck's lines drop it.
  const std::vector<std::string> shown = {
      "<script>alert(1)</script>",
      "</table></td></tr></tbody><b>",
      "\"double\" 'single'",
      "&amp; & &lt; &#60;",
      "ABCD",
      "\xE2\x86\x90[31mESC",
      "\xC3\x87\xC2\xA2\xE2\x96\x88\xC2\xA0" " above 127",
      "<img src=x onerror=console.log(8)>",
      longLine.substr(0, 80),
      "<i>tagged <!-- an open comment",
  };
  std::string deck;
  for (const std::string& card : cards) deck += card + "\r\n";
  box.write("hostile.dck", deck);
  box.write("H.FND", definitionsFileFor({"<i>_ITALIC", "<script_TAG"}));
  ASSERT_EQ(tableTool(box, {"report", "-o", "page.html", "H.FND", "hostile.dck"}).status, 0);
  for (const bool scripts : {true, false}) {
    SCOPED_TRACE(scripts ? "scripts on" : "scripts off");
    const Loaded page = load(box, "page.html", PageLoad().withScripts(scripts).withNetLog("net.json"));
    ASSERT_EQ(page.status, 0) << page.errors;
    EXPECT_EQ(page.console, std::vector<std::string>{});
    EXPECT_EQ(pageRequests(box.read("net.json")), std::vector<std::string>{});
    const auto dom = parseDom(page.dom);
    for (std::size_t i = 0; i < cards.size(); ++i) {
      const Node* row = byId(*dom, "L" + std::to_string(i + 1));
      ASSERT_NE(row, nullptr) << i + 1;
      const std::vector<const Node*> cells = row->elements();
      ASSERT_EQ(cells.size(), 3u) << i + 1;
      EXPECT_EQ(cells[1]->textContent(), shown[i]) << i + 1;
      EXPECT_TRUE(cells[1]->elements().empty()) << i + 1;
    }
    EXPECT_EQ(byId(*dom, "L1")->elements()[2]->textContent(), "<script_TAG    002");
    EXPECT_EQ(byId(*dom, "L10")->elements()[2]->textContent(), "<i>_ITALIC     001");
    // The page's own elements and nothing else: no element the deck names,
    // its one script, and every text of the deck or table a text alone.
    std::map<std::string, int> tags;
    for (const Node* node : all(*dom)) ++tags[node->tag];
    for (const char* tag : {"b", "i", "img"}) EXPECT_EQ(tags[tag], 0) << tag;
    EXPECT_EQ(tags["script"], 1);
    EXPECT_EQ(tags["table"], 3);
    EXPECT_EQ(tags["tbody"], 3);
    for (const Node* node : all(*dom)) {
      const bool holdsDeckText =
          node->tag == "text" ||
          (node->tag == "td" && (node->hasClass("g") || node->hasClass("card") || node->hasClass("tag")));
      if (holdsDeckText) {
        EXPECT_TRUE(node->elements().empty()) << node->textContent();
      }
    }
    EXPECT_EQ(byId(*dom, "count-t2")->elements()[1]->textContent(), "<script_TAG");
  }
}

// The runs of one colour along a row of pixels: [start, end) each.
std::vector<std::pair<int, int>> runsOf(const Pixels& p, int y, const Pixels::Colour& colour) {
  std::vector<std::pair<int, int>> runs;
  for (int x = 0; x < p.width;) {
    if (!(p.at(x, y) == colour)) {
      ++x;
      continue;
    }
    const int start = x;
    while (x < p.width && p.at(x, y) == colour) ++x;
    runs.emplace_back(start, x);
  }
  return runs;
}

// The longest run of the colour on any row.
int longestRun(const Pixels& p, const Pixels::Colour& colour) {
  int longest = 0;
  for (int y = 0; y < p.height; ++y) {
    for (const auto& [start, end] : runsOf(p, y, colour)) longest = std::max(longest, end - start);
  }
  return longest;
}

bool isInk(const Pixels::Colour& c) { return c.r < 110 && c.g < 110 && c.b < 110; }

// The ink of each line of text on the grid's background, top to bottom:
// its leftmost and rightmost inked x.
std::vector<std::pair<int, int>> gridLines(const Pixels& p, const Pixels::Colour& background) {
  std::vector<std::pair<int, int>> lines;
  bool inLine = false;
  for (int y = 0; y < p.height; ++y) {
    const auto runs = runsOf(p, y, background);
    int left = p.width, right = -1;
    if (!runs.empty()) {
      for (int x = runs.front().first; x < runs.back().second; ++x) {
        if (isInk(p.at(x, y))) {
          left = std::min(left, x);
          right = std::max(right, x);
        }
      }
    }
    if (right < 0) {
      inLine = false;
      continue;
    }
    if (!inLine) lines.emplace_back(left, right);
    lines.back() = {std::min(lines.back().first, left), std::max(lines.back().second, right)};
    inLine = true;
  }
  return lines;
}

constexpr std::string_view kGridBackground = "#f6f3ea";

// As a person sees the page at 1280x800: bars in the palette's colours as
// long as their counts say, and a grid in which two cards of the same
// length end at the same x whatever their letters.
TEST(Browser, TheScreenshotShowsBarsInThePaletteAndAMonospaceGrid) {
  NEED_BROWSER();
  Sandbox box;
  box.write("mono.dck", "IIIIIIIIIIIIIIIIIIII\r\nWWWWWWWWWWWWWWWWWWWW\r\nIIIIIIIIII\r\n");
  box.write("M.FND", definitionsFileFor({"I_NARROW", "W_WIDE"}));
  ASSERT_EQ(tableTool(box, {"report", "-o", "page.html", "M.FND", "mono.dck"}).status, 0);
  const Loaded page = load(box, "page.html", PageLoad().withScreenshot("shot.png"));
  ASSERT_EQ(page.status, 0) << page.errors;
  const Pixels shot = readPng(box.path("shot.png"));
  ASSERT_EQ(shot.width, 1280);
  ASSERT_EQ(shot.height, 800);
  // Type 1 has two cards, type 2 one: bars of 2:1, in their colours.
  const int first = longestRun(shot, colourOf(kTypePalette[paletteIndex(1)]));
  const int second = longestRun(shot, colourOf(kTypePalette[paletteIndex(2)]));
  EXPECT_GE(second, 200);
  EXPECT_NEAR(first, 2 * second, 2);

  const auto lines = gridLines(shot, colourOf(kGridBackground));
  ASSERT_GE(lines.size(), 3u) << "the grid's three cards are not in the first 800 pixels";
  const auto& [narrowLeft, narrowRight] = lines[0];
  const auto& [wideLeft, wideRight] = lines[1];
  EXPECT_NEAR(narrowLeft, wideLeft, 3);
  EXPECT_NEAR(narrowRight, wideRight, 3);
  // And half the length ends half-way.
  EXPECT_NEAR(lines[2].second - lines[2].first, (narrowRight - narrowLeft) / 2, 5);
}

// The checks above can fail: a page that logs, asks the network for an
// image and sets cards in a proportional font is caught by each.
TEST(Browser, TheChecksCatchAPageThatLogsRequestsOrIsProportional) {
  NEED_BROWSER();
  Sandbox box;
  box.write("bad.html",
            "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><style>"
            "td{background:" + std::string(kGridBackground) + ";font:14px sans-serif;}"
            "</style></head><body><table><tr><td>IIIIIIIIIIIIIIIIIIII</td></tr>"
            "<tr><td>WWWWWWWWWWWWWWWWWWWW</td></tr><tr><td>IIIIIIIIII</td></tr></table>"
            "<img src=\"http://127.0.0.1:9/x.png\"><script>console.log('logged')</script>"
            "</body></html>");
  const Loaded page = load(box, "bad.html", PageLoad().withNetLog("net.json"));
  ASSERT_EQ(page.console.size(), 1u) << page.errors;
  EXPECT_NE(page.console[0].find("logged"), std::string::npos);
  EXPECT_EQ(pageRequests(box.read("net.json")), std::vector<std::string>{"http://127.0.0.1:9/x.png"});
  EXPECT_EQ(load(box, "bad.html", PageLoad().withScripts(false)).console, std::vector<std::string>{});

  ASSERT_EQ(load(box, "bad.html", PageLoad().withScreenshot("shot.png")).status, 0);
  const auto lines = gridLines(readPng(box.path("shot.png")), colourOf(kGridBackground));
  ASSERT_GE(lines.size(), 2u);
  EXPECT_GT(lines[1].second - lines[0].second, 50);
}

}  // namespace
}  // namespace cardtag::browser
