/*
 * Checks the texts for the people who keep a table: quoting, the listing, the findings and the
 * reasons for a refusal. Tables are built directly from names, without a file, and with adds the
 * assigned names so that a case shows only the finding it is about.
 */
#include "cardtable/table_check.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace cardtag {
namespace {

// The four names of kAssignedNames, here in ascending byte order, so that they cause no order
// finding themselves.
const std::vector<std::string> kAssigned = {"*", "ASCII_LINE", "BLANK_LINE", "CI"};

std::vector<std::string> with(std::vector<std::string> names) {
  // They go in front, so the first name a case passes is entry 005.
  names.insert(names.begin(), kAssigned.begin(), kAssigned.end());
  return names;
}

TEST(Quoted, EscapesWhatCannotBeSeen) {
  // The namespace is spelled out because a std::string argument also brings std::quoted into the
  // lookup where it is declared.
  EXPECT_EQ(cardtag::quoted(std::string("a\tb\r\n\x01\x7f\xe9\"\\ z", 12)),
            "\"a\\tb\\r\\n\\x01\\x7F\\xE9\\\"\\\\ z\"");
}

TEST(ListTable, NumberKeyLengthKeyAndName) {
  EXPECT_EQ(listTable(tableOf({"CI_X", "", "T\t1"})),
            (std::vector<std::string>{"001     2 \"CI\" \"CI_X\"", "002     0 \"\" \"\"",
                                      "003     3 \"T\\t1\" \"T\\t1\""}));
}

TEST(CheckTable, EachKindOfFinding) {
  struct Case {
    std::vector<std::string> names;
    std::string finding;  // the start of the only finding
  } cases[] = {
      {with({"ZZ", "ZY"}), "entry 006 \"ZY\" can never be matched: the key \"ZZ\" of entry 005"},
      {with({"DI", "D_X"}),
       "entry 006 \"D_X\": its key \"D\" is less than the key \"DI\" of entry 005"},
      {{"_ANY", "*", "ASCII_LINE", "BLANK_LINE", "CI"}, "entry 001 \"_ANY\" has an empty key"},
      {with({"ZZ", "ZZ"}), "entry 006 \"ZZ\" has the same name as entry 005"},
      {{"ASCII_LINE", "BLANK_LINE", "CI"},
       "no entry is named \"*\": every line that is given that name"},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> findings = checkTable(tableOf(c.names));
    // Exactly one finding is required, so a case also fails when its table sets off a second rule.
    ASSERT_EQ(findings.size(), 1u) << c.finding << (findings.empty() ? "" : "\n" + findings[0]);
    // Only the start is compared; the rest of the sentence may change freely.
    EXPECT_EQ(findings[0].rfind(c.finding, 0), 0u) << findings[0];
  }
  // "ER" and "ER_X" share the key "ER", and equal keys under different names are no finding.
  EXPECT_TRUE(checkTable(tableOf(with({"DA", "ER", "ER_X", "T1_TITLE"}))).empty());
}

TEST(RefusalReason, NamesTheFieldAndTheCode) {
  // bytesPresent is left at 0, since refusalReason reads only the two name-block fields.
  EXPECT_EQ(refusalReason(kBadRecordNumber, {-1, 8}),
            "nameBlockOffset -1 is negative: cardtag ends with code 63 (Bad record number)");
  EXPECT_EQ(refusalReason(kOverflow, {80, -2147483647 - 1}),
            "nameBlockSize is -2147483648: cardtag ends with code 6 (Overflow)");
}

}  // namespace
}  // namespace cardtag
