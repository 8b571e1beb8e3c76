/*
 * Checks the decimal writers and the two template fillers by comparing whole texts. The number
 * test takes std::to_string as its reference and marks the buffer with '#' to catch stray writes,
 * while the line tests spell out the expected text.
 */
#include "console/templates.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace cardtag {
namespace {

// Every number of digits, at both of its ends, and the widths the fast
// path stops at.
TEST(Decimal, EveryNumberOfDigitsIsWrittenExactly) {
  std::vector<std::uint64_t> numbers = {0, 18446744073709551615u, 10203040, 87654321, 1234567};
  // Stopping at 10^18 keeps 9 * p and the final p *= 10, which gives 10^19, within 64 bits.
  for (std::uint64_t p = 1; p <= 1000000000000000000u; p *= 10) {
    numbers.insert(numbers.end(), {p - 1, p, p + 1, 2 * p, 9 * p});
  }
  for (int b = 1; b < 64; ++b) numbers.push_back(std::uint64_t{1} << b);
  for (const std::uint64_t n : numbers) {
    char text[24];
    // The digits end at the buffer's end, so even the longest number, with 20 digits, leaves the
    // first four marks untouched.
    std::memset(text, '#', sizeof text);
    char* first = writeDecimal(text + sizeof text, n);
    EXPECT_EQ(std::string(first, text + sizeof text), std::to_string(n)) << n;
    EXPECT_EQ(std::string(text, 4), "####") << n;  // nothing before the digits
    // Marked afresh, since writeDecimal left its digits in the last bytes, which are checked again
    // below.
    std::memset(text, '#', sizeof text);
    char* end = putDecimal(text, n);
    EXPECT_EQ(std::string(+text, end), std::to_string(n)) << n;
    EXPECT_EQ(std::string(text + 20, 4), "####") << n;  // nothing past the 20 bytes
  }
}

TEST(FillStatusLine, CountsRightAlignedAndSevenDigitsGrowTheLine) {
  struct Case {
    std::uint64_t line;
    std::string_view card;
    std::uint64_t errors;
    std::string_view expected;
  } cases[] = {
      {1, "CI", 0, "LINE:      1  CARD: CI   ERRS:      0"},
      {12, "  ", 3, "LINE:     12  CARD:      ERRS:      3"},
      {999999, "\t*", 123456, "LINE: 999999  CARD: \t*   ERRS: 123456"},
      {100000, "AB", 10, "LINE: 100000  CARD: AB   ERRS:     10"},
      {10203, "AB", 100, "LINE:  10203  CARD: AB   ERRS:    100"},
      {1000, "AB", 90009, "LINE:   1000  CARD: AB   ERRS:  90009"},
      {1234567, "ZZ", 0, "LINE: %1234567  CARD: ZZ   ERRS:      0"},
      {18446744073709551615u, "AB", 10000000,
       "LINE: %18446744073709551615  CARD: AB   ERRS: %10000000"},
  };
  // Only leading zeros turn into spaces: 10203 is stored as 010203 and loses just the first one,
  // and a count of 0 keeps its last digit.
  for (const Case& c : cases)
    EXPECT_EQ(fillStatusLine(c.line, c.card, c.errors).view(), c.expected) << c.expected;
}

TEST(FillWarningLine, ShowsTheFirst18ColumnsOfTheCard) {
  EXPECT_EQ(fillWarningLine(WarningKind::noMatch, 12, "ZZ 100 200 300 400 500").view(),
            "Warning No match:     12  Card: ZZ 100 200 300 400 ...");
  EXPECT_EQ(fillWarningLine(WarningKind::mults, 7, "ABC").view(),
            "Warning Mults   :      7  Card: ABC                ...");
  // A usual line is 18 + 6 + 8 + 18 + 4 = 54 characters; 1000000 takes eight positions with its
  // "%", two more than six.
  EXPECT_EQ(fillWarningLine(WarningKind::mults, 1000000, "X").view().size(), 54u + 2);
}

}  // namespace
}  // namespace cardtag
