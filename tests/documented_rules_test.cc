// The lists of the names the rules assign, wherever the manual pages and the
// notes write them in full, held to the rule table: a rule added to
// convert/rules.h fails here, naming each page whose list it is missing from.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string_view>
#include <utility>
#include <string>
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

TEST(DocumentedRules, EveryListOfTheAssignedNamesIsTheRuleTables) {
  const std::filesystem::path source = CARDTAG_SOURCE_DIR;
  const std::string start = std::string(kAssignedNames.front()) + ", ";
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
    }
  }
  // cardtag(1), cardtag-table(1) and the notes on tables list them.
  EXPECT_GE(lists, 3u);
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

}  // namespace
}  // namespace cardtag
