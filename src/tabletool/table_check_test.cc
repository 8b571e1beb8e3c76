#include "tabletool/table_check.h"

#include <gtest/gtest.h>

#include "tabletool/report_text.h"
#include "test_support.h"

namespace cardtag {
namespace {

const std::vector<std::string> kAssigned = assignedNamesSorted();

std::vector<std::string> with(std::vector<std::string> names) {
  names.insert(names.begin(), kAssigned.begin(), kAssigned.end());
  return names;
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
    std::vector<std::string> names;
    std::vector<std::string> findings;  // the start of each finding, in order
  } cases[] = {
      {with({"ZZ", "ZY"}), {"entry 006 \"ZY\" can never be matched: the key \"ZZ\" of entry 005"}},
      {with({"DI", "D_X"}),
       {"entry 006 \"D_X\": its key \"D\" is less than the key \"DI\" of entry 005"}},
      {{"_ANY", "*", "ASCII_LINE", "BLANK_LINE", "CI"}, {"entry 001 \"_ANY\" has an empty key"}},
      {with({"ZZ", "ZZ"}),
       {"entry 006 \"ZZ\" has the same name as entry 005",
        "entries 005 \"ZZ\", 006 \"ZZ\" share the key \"ZZ\""}},
      {{"ASCII_LINE", "BLANK_LINE", "CI"},
       {"no entry is named \"*\": every line that is given that name"}},
      {with({"PR_PRINT", "PR_PROGRAM", "PS"}),
       {"entries 005 \"PR_PRINT\", 006 \"PR_PROGRAM\" share the key \"PR\": every card "
        "beginning with \"PR\" that the scan reaches matches them all and gets the "
        "multiple-match warning"}},
      {with({"CI_A", "CI_B"}),
       {"entries 004 \"CI\", 005 \"CI_A\", 006 \"CI_B\" share the key \"CI\": every card "
        "beginning with \"CI\" that the scan reaches matches them all and is given the type "
        "named \"CI\" instead"}},
      {{"*", "*_NOTE", "*X_1", "*X_2", "ASCII_LINE", "BLANK_LINE", "CI"},
       {"entries 001 \"*\", 002 \"*_NOTE\" share the key \"*\": every card beginning with \"*\" "
        "that the scan reaches matches them all and is given the type named \"*\" instead",
        "entries 003 \"*X_1\", 004 \"*X_2\" share the key \"*X\": every card beginning with "
        "\"*X\" that the scan reaches matches them all and is given the first matching key "
        "longer than one character: never a later one of them"}},
      {{"_A", "_B", "*", "ASCII_LINE", "BLANK_LINE", "CI"},
       {"entry 001 \"_A\" has an empty key", "entry 002 \"_B\" has an empty key",
        "entries 001 \"_A\", 002 \"_B\" share the key \"\": every card that the scan reaches "
        "matches them all and, unless it begins with \"CI\" or \"*\", gets the multiple-match "
        "warning"}},
      // The name covers the number from its 16th character on.
      {with({"PR_ABCDEFGHIJKLM", "PS_ABCDEFGHIJKLMN", "PT_ABCDEFGHIJKLMN", "PU",
             "LG_A_VERY_LONG_TYPE_NAME"}),
       {"entry 005 \"PR_ABCDEFGHIJKLM\" has 16 characters, so its tag keeps only the last 2 "
        "digits of its table number: its cards are tagged \"PR_ABCDEFGHIJKLM05\"",
        "entry 006 \"PS_ABCDEFGHIJKLMN\" has 17 characters, so its tag keeps only the last "
        "digit of its table number: its cards are tagged \"PS_ABCDEFGHIJKLMN6\"",
        "entry 007 \"PT_ABCDEFGHIJKLMN\" has 17 characters",
        "entry 009 \"LG_A_VERY_LONG_TYPE_NAME\" can never be matched",
        "entry 009 \"LG_A_VERY_LONG_TYPE_NAME\" has 24 characters, so its tag keeps no digit of "
        "its table number, and only the name's first 18 characters: its cards are tagged "
        "\"LG_A_VERY_LONG_TYP\""}},
      {with({"PR_ABCDEFGHIJKLMNO"}),
       {"entry 005 \"PR_ABCDEFGHIJKLMNO\" has 18 characters, so its tag keeps no digit of its "
        "table number: its cards are tagged \"PR_ABCDEFGHIJKLMNO\""}},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> findings = checkTable(tableOf(c.names));
    std::string all;
    for (const std::string& f : findings) all += "\n" + f;
    ASSERT_EQ(findings.size(), c.findings.size()) << c.findings[0] << all;
    for (std::size_t i = 0; i < findings.size(); ++i)
      EXPECT_EQ(findings[i].rfind(c.findings[i], 0), 0u) << findings[i];
  }
  EXPECT_TRUE(checkTable(tableOf(with({"DA", "ER", "T1_TITLE", "T2_ABCDEFGHIJKL"}))).empty());
}

}  // namespace
}  // namespace cardtag
