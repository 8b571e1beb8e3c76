#include "console/templates.h"

#include <gtest/gtest.h>

namespace cardtag {
namespace {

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
  for (const Case& c : cases)
    EXPECT_EQ(fillStatusLine(c.line, c.card, c.errors).view(), c.expected) << c.expected;
}

TEST(FillWarningLine, ShowsTheFirst18ColumnsOfTheCard) {
  EXPECT_EQ(fillWarningLine(WarningKind::noMatch, 12, "ZZ 100 200 300 400 500").view(),
            "Warning No match:     12  Card: ZZ 100 200 300 400 ...");
  EXPECT_EQ(fillWarningLine(WarningKind::mults, 7, "ABC").view(),
            "Warning Mults   :      7  Card: ABC                ...");
  EXPECT_EQ(fillWarningLine(WarningKind::mults, 1000000, "X").view().size(), 54u + 2);
}

}  // namespace
}  // namespace cardtag
