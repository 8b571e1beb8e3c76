#include "tabletool/table_check.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tabletool/build_table.h"
#include "tabletool/report_text.h"
#include "test_support.h"

namespace cardtag {
namespace {

std::string_view keyOf(const std::string& name) {
  return std::string_view(name).substr(0, static_cast<std::size_t>(keyLengthOf(name)));
}

// A case's table: the case's own names in their order, and among them
// every assigned name the case neither holds nor `lacks`, each before the
// first of the case's names whose key sorts after its own, so that the
// assigned names keep out of the case's way whatever the rules assign;
// `numbers[k]` is the table number of the case's k-th name (from 1).
struct Placed {
  std::vector<std::string> names;
  std::vector<int> numbers{0};
};

Placed placed(const std::vector<std::string>& own, const std::string& lacks) {
  std::vector<std::string> assigned;
  for (const std::string& name : assignedNamesSorted()) {
    if (name != lacks && std::find(own.begin(), own.end(), name) == own.end())
      assigned.push_back(name);
  }
  sortByKey(assigned);
  Placed table;
  std::size_t next = 0;
  for (const std::string& name : own) {
    while (next < assigned.size() && compareText(keyOf(assigned[next]), keyOf(name)) <= 0)
      table.names.push_back(assigned[next++]);
    table.names.push_back(name);
    table.numbers.push_back(static_cast<int>(table.names.size()));
  }
  table.names.insert(table.names.end(), assigned.begin() + static_cast<std::ptrdiff_t>(next),
                     assigned.end());
  return table;
}

// The tag of a name at table number n: the number's three digits in the
// tag's last three columns, the name over them from the first, 18 in all.
std::string tagOf(const std::string& name, int n) {
  std::string tag = std::string(15, ' ') + tableNumber(n);
  tag.replace(0, std::min(name.size(), tag.size()), name.substr(0, tag.size()));
  return tag;
}

// A finding as a case writes it, with "#k" for the table number of the
// case's k-th name and "@k" for the tag its cards get.
std::string numbered(const std::string& text, const std::vector<std::string>& own,
                     const Placed& table) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if ((text[i] != '#' && text[i] != '@') || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    const std::size_t k = static_cast<std::size_t>(text[i + 1] - '0');
    const int n = table.numbers.at(k);
    out += text[i] == '#' ? tableNumber(n) : tagOf(own.at(k - 1), n);
    ++i;
  }
  return out;
}

// The starts the tie rules look for, each once, in rule order and quoted:
// "\"CI\" or \"*\"".
std::string tieStartsWords() {
  std::vector<std::string> starts;
  for (const RuleRow& row : kRules) {
    const std::string start = quotedName(row.tieStart);
    if (!row.tieStart.empty() && std::find(starts.begin(), starts.end(), start) == starts.end())
      starts.push_back(start);
  }
  std::string words = starts.front();
  for (std::size_t i = 1; i < starts.size(); ++i)
    words += (i + 1 == starts.size() ? " or " : ", ") + starts[i];
  return words;
}

// Control bytes as shownName writes them, bytes above 127 as their code
// page 437 characters, and the quotes kept apart from the name.
TEST(QuotedName, EscapesWhatCannotBeSeen) {
  EXPECT_EQ(quotedName(std::string("a\tb\r\n\x01\x7f\xe9\"\\ z", 12)),
            "\"a\\011b\\015\\012\\001\\177\u0398\\\"\\\\ z\"");
  EXPECT_EQ(quotedName("\x9b\xc3\xa9"), "\"\u00a2\u251c\u2310\"")
      << "never a byte a terminal obeys, nor UTF-8 the code page does not mean";
}

TEST(ListTable, NumberKeyLengthKeyAndName) {
  EXPECT_EQ(listTable(tableOf({"CI_X", "", "T\t1"})),
            (std::vector<std::string>{"001     2 \"CI\" \"CI_X\"", "002     0 \"\" \"\"",
                                      "003     3 \"T\\0111\" \"T\\0111\""}));
}

TEST(CheckTable, EachKindOfFinding) {
  struct Case {
    std::vector<std::string> names;     // the case's own, the assigned names placed among them
    std::vector<std::string> findings;  // the start of each finding, in order
    std::string lacks = {};             // an assigned name the table is without
  } cases[] = {
      {{"ZZ", "ZY"}, {"entry #2 \"ZY\" can never be matched: the key \"ZZ\" of entry #1"}},
      {{"DI", "D_X"}, {"entry #2 \"D_X\": its key \"D\" is less than the key \"DI\" of entry #1"}},
      {{"_ANY"}, {"entry #1 \"_ANY\" has an empty key"}},
      {{"ZZ", "ZZ"},
       {"entry #2 \"ZZ\" has the same name as entry #1",
        "entries #1 \"ZZ\", #2 \"ZZ\" share the key \"ZZ\""}},
      {{}, {"no entry is named \"*\": every line that is given that name"}, "*"},
      {{"PR_PRINT", "PR_PROGRAM", "PS"},
       {"entries #1 \"PR_PRINT\", #2 \"PR_PROGRAM\" share the key \"PR\": every card "
        "beginning with \"PR\" that the scan reaches matches them all and gets the "
        "multiple-match warning"}},
      {{"CI", "CI_A", "CI_B"},
       {"entries #1 \"CI\", #2 \"CI_A\", #3 \"CI_B\" share the key \"CI\": every card "
        "beginning with \"CI\" that the scan reaches matches them all and is given the type "
        "named \"CI\" instead"}},
      {{"*", "*_NOTE", "*X_1", "*X_2"},
       {"entries #1 \"*\", #2 \"*_NOTE\" share the key \"*\": every card beginning with \"*\" "
        "that the scan reaches matches them all and is given the type named \"*\" instead",
        "entries #3 \"*X_1\", #4 \"*X_2\" share the key \"*X\": every card beginning with "
        "\"*X\" that the scan reaches matches them all and is given the first matching key "
        "longer than one character: never a later one of them"}},
      {{"_A", "_B"},
       {"entry #1 \"_A\" has an empty key", "entry #2 \"_B\" has an empty key",
        "entries #1 \"_A\", #2 \"_B\" share the key \"\": every card that the scan reaches "
        "matches them all and, unless it begins with " +
            tieStartsWords() + ", gets the multiple-match warning"}},
      // The name covers the number from its 16th character on.
      {{"PR_ABCDEFGHIJKLM", "PS_ABCDEFGHIJKLMN", "PT_ABCDEFGHIJKLMN", "PU",
        "LG_A_VERY_LONG_TYPE_NAME"},
       {"entry #1 \"PR_ABCDEFGHIJKLM\" has 16 characters, so its tag keeps only the last 2 "
        "digits of its table number: its cards are tagged \"@1\"",
        "entry #2 \"PS_ABCDEFGHIJKLMN\" has 17 characters, so its tag keeps only the last "
        "digit of its table number: its cards are tagged \"@2\"",
        "entry #3 \"PT_ABCDEFGHIJKLMN\" has 17 characters",
        "entry #5 \"LG_A_VERY_LONG_TYPE_NAME\" can never be matched",
        "entry #5 \"LG_A_VERY_LONG_TYPE_NAME\" has 24 characters, so its tag keeps no digit of "
        "its table number, and only the name's first 18 characters: its cards are tagged "
        "\"LG_A_VERY_LONG_TYP\""}},
      {{"PR_ABCDEFGHIJKLMNO"},
       {"entry #1 \"PR_ABCDEFGHIJKLMNO\" has 18 characters, so its tag keeps no digit of its "
        "table number: its cards are tagged \"PR_ABCDEFGHIJKLMNO\""}},
  };
  for (const Case& c : cases) {
    const Placed table = placed(c.names, c.lacks);
    const std::vector<std::string> findings = checkTable(tableOf(table.names));
    std::string all;
    for (const std::string& f : findings) all += "\n" + f;
    ASSERT_EQ(findings.size(), c.findings.size()) << c.findings[0] << all;
    for (std::size_t i = 0; i < findings.size(); ++i) {
      const std::string expected = numbered(c.findings[i], c.names, table);
      EXPECT_EQ(findings[i].rfind(expected, 0), 0u) << findings[i] << "\nexpected\n" << expected;
    }
  }
  EXPECT_EQ(checkTable(tableOf(placed({"DA", "ER", "T1_TITLE", "T2_ABCDEFGHIJKL"}, "").names)),
            std::vector<std::string>{});
}

}  // namespace
}  // namespace cardtag
