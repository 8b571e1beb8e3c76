/*
 * Compares whole tags with expected strings, then holds tagDigitsKept to the digits found in tags
 * that buildCardTag makes, so the two cannot drift apart unnoticed.
 */
#include "convert/card_tag.h"

#include <gtest/gtest.h>

#include <string>

namespace cardtag {
namespace {

TEST(BuildCardTag, NameFromPositionOneNumberInSixteenToEighteenNameWins) {
  struct Case {
    int number;
    std::string name;
    std::string tag;
  } cases[] = {
      {7, "T1_TITLE", "T1_TITLE       007"},
      {42, "CI", "CI             042"},
      {500, "BLANK_LINE", "BLANK_LINE     500"},
      {7, "ABCDEFGHIJKLMNO", "ABCDEFGHIJKLMNO007"},
      {7, "ABCDEFGHIJKLMNOP", "ABCDEFGHIJKLMNOP07"},
      {123, "ABCDEFGHIJKLMNOP", "ABCDEFGHIJKLMNOP23"},
      {123, "ABCDEFGHIJKLMNOPQ", "ABCDEFGHIJKLMNOPQ3"},
      {123, "ABCDEFGHIJKLMNOPQR", "ABCDEFGHIJKLMNOPQR"},
      {123, "ABCDEFGHIJKLMNOPQRSTU", "ABCDEFGHIJKLMNOPQR"},
      {9, "", "               009"},
      {1, std::string("\t\x01", 2), std::string("\t\x01             001", 18)},
  };
  for (const Case& c : cases) {
    const CardTag tag = buildCardTag(c.number, c.name);
    // The array has no ending NUL, so the string is built from its range.
    EXPECT_EQ(std::string(tag.begin(), tag.end()), c.tag) << c.number << " " << c.name;
  }
}

// The digits the tag keeps are the ones buildCardTag leaves standing, the
// number's last.
TEST(TagDigitsKept, TheDigitsTheNameLeaves) {
  // Runs past the tag's width of 18, where no digit is left.
  for (std::size_t length = 0; length <= 20; ++length) {
    // Three different digits show which ones survive, and the name adds none.
    const CardTag tag = buildCardTag(123, std::string(length, 'N'));
    std::string digits;
    for (const char c : tag) {
      if (c >= '0' && c <= '9') digits += c;
    }
    // Length 16 keeps 2, so substr(1) gives "23"; from 18 on substr(3) is empty.
    EXPECT_EQ(digits, std::string("123").substr(kTagNumberDigits - tagDigitsKept(length)))
        << length;
  }
}

}  // namespace
}  // namespace cardtag
