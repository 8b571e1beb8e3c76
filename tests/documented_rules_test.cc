// The lists of the names the rules assign and the tellings of the tie rules,
// wherever the manual pages and the notes write them in full, and the
// example table's names, held to the rule table: a rule added to
// convert/rules.h fails here, naming each page or file it is missing from.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "convert/rules.h"

namespace cardtag {
namespace {

std::string slurp(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The text as a reader sees it, near enough for a list of names: a manual
// page's ".B NAME" and ".BR NAME ," lines as the words they show, Markdown's
// `NAME` without its backticks, every line end a space.
std::string asRead(const std::string& page) {
  static const std::regex bold(R"((^|\n)\.BR? (\S+)(?: (\S+))?(?=\n|$))");
  static const std::regex code("`([^`\n]*)`");
  std::string text = std::regex_replace(page, bold, "$1$2$3");
  text = std::regex_replace(text, code, "$1");
  for (char& c : text) c = c == '\n' ? ' ' : c;
  return text;
}

std::string escaped(std::string_view name) {
  static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
  return std::regex_replace(std::string(name), special, R"(\$&)");
}

// Where a list of the assigned names begins ("BLANK_LINE, "), and the list
// as the table makes it: "A, B, C or D", "and" or a comma before the last.
std::vector<std::string> staleLists(const std::string& text) {
  std::string whole = escaped(kAssignedNames.front());
  for (std::size_t i = 1; i < kAssignedNames.size(); ++i) {
    whole += i + 1 < kAssignedNames.size() ? ", " : "(?:,? or |,? and |, )";
    whole += escaped(kAssignedNames[i]);
  }
  const std::regex full(whole);
  const std::string start = std::string(kAssignedNames.front()) + ", ";
  std::vector<std::string> stale;
  for (std::size_t at = text.find(start); at != std::string::npos; at = text.find(start, at + 1)) {
    std::smatch m;
    const std::string rest = text.substr(at, 200);
    if (!std::regex_search(rest, m, full, std::regex_constants::match_continuous))
      stale.push_back(rest.substr(0, 80));
  }
  return stale;
}

// The starts the tie rules look for, each once, in rule order.
std::vector<std::string> tieStarts() {
  std::vector<std::string> starts;
  for (const RuleRow& row : kRules) {
    const std::string start(row.tieStart);
    if (!start.empty() && std::find(starts.begin(), starts.end(), start) == starts.end())
      starts.push_back(start);
  }
  return starts;
}

// Where a page tells the tie rules: a clause (up to a ";", ".", "(" or
// ")") that has two or more of `starts` as words ("a card starting CI is
// CI, and a card starting * takes ..."); a list of the assigned names,
// which begins with the first of them, is the check above's.  The
// tellings that do not have every start, in their order.
std::vector<std::string> staleTieTellings(const std::string& text,
                                          const std::vector<std::string>& starts) {
  static const std::regex clauseEnd("[;.()]");
  static const std::regex wordEnd("[ ,]+");
  std::vector<std::string> stale;
  for (std::sregex_token_iterator clause(text.begin(), text.end(), clauseEnd, -1), end;
       clause != end; ++clause) {
    const std::string words = *clause;
    if (words.find(kAssignedNames.front()) != std::string::npos) continue;
    std::vector<std::string> told;  // the starts among its words, in its order
    for (std::sregex_token_iterator word(words.begin(), words.end(), wordEnd, -1); word != end;
         ++word) {
      std::string w = *word;
      w.erase(0, w.find_first_not_of("\"':"));
      w.erase(w.find_last_not_of("\"':") + 1);
      if (std::find(starts.begin(), starts.end(), w) != starts.end()) told.push_back(w);
    }
    std::vector<std::string> distinct = told;
    std::sort(distinct.begin(), distinct.end());
    if (std::unique(distinct.begin(), distinct.end()) - distinct.begin() < 2) continue;
    auto at = told.begin();
    for (const std::string& start : starts) at = std::find(at, told.end(), start);
    if (at == told.end()) stale.push_back(words.substr(0, 120));
  }
  return stale;
}

TEST(DocumentedRules, EveryListOfTheAssignedNamesIsTheRuleTables) {
  const std::filesystem::path source = CARDTAG_SOURCE_DIR;
  const std::string start = std::string(kAssignedNames.front()) + ", ";
  const std::vector<std::string> starts = tieStarts();
  std::string startWords = starts.front();
  for (std::size_t i = 1; i < starts.size(); ++i) startWords += " " + starts[i];
  std::size_t lists = 0;
  for (const auto& folder : {source / "man", source / "docs"}) {
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      const std::string ext = entry.path().extension().string();
      if (ext != ".1" && ext != ".md") continue;
      const std::string text = asRead(slurp(entry.path()));
      for (std::size_t at = text.find(start); at != std::string::npos;
           at = text.find(start, at + 1))
        ++lists;
      for (const std::string& stale : staleLists(text))
        ADD_FAILURE() << entry.path().filename().string()
                      << ": a list of assigned names that is not the rule table's: " << stale;
      for (const std::string& stale : staleTieTellings(text, starts))
        ADD_FAILURE() << entry.path().filename().string()
                      << ": the tie rules told without every start of the rule table's ("
                      << startWords << "): " << stale;
    }
  }
  // cardtag(1), cardtag-table(1) and the notes on tables list them.
  EXPECT_GE(lists, 3u);
}

// The example table, which the manual pages check as one with a single
// finding (two names of one key), has every name the rules assign.
TEST(DocumentedRules, TheExampleTableHasEveryAssignedName) {
  std::istringstream lines(
      slurp(std::filesystem::path(CARDTAG_SOURCE_DIR) / "examples" / "names.txt"));
  std::vector<std::string> names;
  for (std::string name; std::getline(lines, name);) names.push_back(name);
  ASSERT_FALSE(names.empty());
  for (const std::string_view assigned : kAssignedNames)
    EXPECT_NE(std::find(names.begin(), names.end(), assigned), names.end())
        << "examples/names.txt lacks " << assigned;
}

// The check on small texts made from the table: its whole list (with "or",
// "and" or a comma last, in a manual page's form or in Markdown) is not
// stale, and a list with a name left out or two names swapped is.
TEST(DocumentedRules, AListWithoutAllTheNamesIsStale) {
  const std::vector<std::string_view> names(kAssignedNames.begin(), kAssignedNames.end());
  const auto markdown = [](const std::vector<std::string_view>& list, const std::string& last) {
    std::string text = "a missing ";
    for (std::size_t i = 0; i < list.size(); ++i) {
      if (i > 0) text += i + 1 == list.size() ? last : ", ";
      text += "`" + std::string(list[i]) + "`";
    }
    return text + ", and more";
  };
  std::string page;
  for (std::size_t i = 0; i < names.size(); ++i) {
    page += (i + 1 < names.size() ? ".BR " : ".B ") + std::string(names[i]) +
            (i + 2 < names.size() ? " ,\n" : "\n");
    if (i + 2 == names.size()) page += "and\n";
  }
  for (const std::string last : {" or ", " and ", ", "}) {
    EXPECT_EQ(staleLists(asRead(markdown(names, last))), std::vector<std::string>{}) << last;
  }
  EXPECT_EQ(staleLists(asRead(page + "are looked up")), std::vector<std::string>{}) << page;
  std::vector<std::string_view> shorter = names;
  shorter.pop_back();
  EXPECT_EQ(staleLists(asRead(markdown(shorter, " or "))).size(), 1u);
  std::vector<std::string_view> swapped = names;
  std::swap(swapped[1], swapped[2]);
  EXPECT_EQ(staleLists(asRead(markdown(swapped, " or "))).size(), 1u);
  EXPECT_EQ(staleLists(asRead("just " + std::string(names.front()) + ".")),
            std::vector<std::string>{});
}

// The same for the tellings of the tie rules: told with the table's starts
// in its order it is not stale; a start the pages do not know yet, or two
// starts swapped, make it stale; one start alone, or a list of the assigned
// names, is no telling.
TEST(DocumentedRules, ATellingWithoutEveryTieStartIsStale) {
  const std::vector<std::string> starts = tieStarts();
  ASSERT_GE(starts.size(), 2u);
  std::string told = "Of several matches, a card starting";
  for (std::size_t i = 0; i < starts.size(); ++i)
    told += (i == 0 ? " \"" : i + 1 == starts.size() ? " or \"" : ", \"") + starts[i] + "\"";
  const std::string page = "One match tags the card. " + told + " is given a type; others warn.";
  EXPECT_EQ(staleTieTellings(page, starts), std::vector<std::string>{}) << page;
  std::vector<std::string> more = starts;
  more.insert(more.begin() + 1, "ZQ");
  EXPECT_EQ(staleTieTellings(page, more).size(), 1u) << page;
  std::vector<std::string> swapped = starts;
  std::swap(swapped.front(), swapped.back());
  EXPECT_EQ(staleTieTellings(page, swapped).size(), 1u) << page;
  EXPECT_EQ(
      staleTieTellings("a card starting " + starts.front() + " is " + starts.front() + ".", more),
      std::vector<std::string>{});
  std::string list(kAssignedNames.front());
  for (std::size_t i = 1; i < kAssignedNames.size(); ++i)
    list += ", " + std::string(kAssignedNames[i]);
  EXPECT_EQ(staleTieTellings(list + " are looked up by their whole name.", more),
            std::vector<std::string>{});
}

}  // namespace
}  // namespace cardtag
