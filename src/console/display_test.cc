/*
 * Checks when, where and in what order the console's rows reach the screen model. Drawing a status
 * line or showing a warning only records fields, so a test must call settledScreen, or an
 * operation that settles first such as showInternalError, before it reads those rows. The display
 * holds the line counter by reference: changing `lines` is what makes the status line due, and a
 * counter left at 0 equals the initial statusShown, so row 2 is not printed. The cursor checks
 * after settling tell which row came last.
 */
#include "console/display.h"

#include <gtest/gtest.h>

#include <string>

#include "test_support.h"

namespace cardtag {
namespace {

TEST(DrawStatusLine, OnRowTwoWithTheCursorBelow) {
  Screen s;
  std::uint64_t lines = 1;
  ConsoleDisplay d{s, lines};
  drawStatusLine(d, "CI 1 2 3");
  EXPECT_EQ(trimmedRow(s, 2), "") << "printed only when the screen is next used";
  lines = 2;
  drawStatusLine(d, "ER");
  EXPECT_EQ(&settledScreen(d), &s);
  EXPECT_EQ(trimmedRow(s, 2), "LINE:      2  CARD: ER   ERRS:      0");
  EXPECT_EQ(s.cursorRow(), 3);
  EXPECT_EQ(s.cursorCol(), 1);
}

TEST(Warnings, CycleThroughRowsFiveToTwentyBlankingEachRow) {
  Screen s;
  std::uint64_t lines = 0;
  ConsoleDisplay d{s, lines};
  ASSERT_EQ(s.placeCursor(5, 1), kOk);
  // The filler spans the whole row while the warning line has 54 characters, so a row not blanked
  // to its full width would keep # marks on the right.
  s.print(std::string(80, '#'));
  for (int i = 1; i <= 16; ++i) {
    drawStatusLine(d, "CARD");
    ASSERT_EQ(showNoMatchWarning(d, ++lines, "CARD"), kOk);
  }
  EXPECT_EQ(trimmedRow(s, 5), std::string(80, '#')) << "printed only when the screen is next used";
  settledScreen(d);
  EXPECT_EQ(trimmedRow(s, 5), "Warning No match:      1  Card: CARD               ...");
  EXPECT_EQ(trimmedRow(s, 20).substr(0, 24), "Warning No match:     16");
  EXPECT_EQ(s.cursorRow(), 21);
  EXPECT_EQ(trimmedRow(s, 2), "LINE:     16  CARD: CA   ERRS:     15");
  ASSERT_EQ(showMultsWarning(d, ++lines, "NEXT"), kOk);
  EXPECT_EQ(d.warningRow, 5);
  settledScreen(d);
  EXPECT_EQ(trimmedRow(s, 5), "Warning Mults   :     17  Card: NEXT               ...");
  // Only row 5 was pending this time; row 6 keeps its text from the first round.
  EXPECT_EQ(trimmedRow(s, 6).substr(0, 24), "Warning No match:      2");
  EXPECT_EQ(s.cursorRow(), 6);
  EXPECT_EQ(s.cursorCol(), 1);
}

// The status line and the warning rows are printed together, later; the
// cursor ends where the latest of them, in the order they came, left it.
TEST(Warnings, TheCursorEndsBelowWhicheverCameLast) {
  struct Case {
    bool statusLast;
    int cursorRow;
  } cases[] = {{false, 7}, {true, 3}};
  for (const Case& c : cases) {
    Screen s;
    std::uint64_t lines = 1;
    ConsoleDisplay d{s, lines};
    drawStatusLine(d, "ZZ");
    ASSERT_EQ(showNoMatchWarning(d, 1, "ZZ 1"), kOk);
    lines = 2;
    drawStatusLine(d, "ZZ");
    ASSERT_EQ(showNoMatchWarning(d, 2, "ZZ 2"), kOk);
    if (c.statusLast) {
      lines = 3;
      drawStatusLine(d, "CI");
    }
    settledScreen(d);
    EXPECT_EQ(s.cursorRow(), c.cursorRow) << c.statusLast;
    EXPECT_EQ(s.cursorCol(), 1) << c.statusLast;
    EXPECT_EQ(trimmedRow(s, 6).substr(0, 24), "Warning No match:      2") << c.statusLast;
    EXPECT_EQ(trimmedRow(s, 2), c.statusLast ? "LINE:      3  CARD: CI   ERRS:      2"
                                              : "LINE:      2  CARD: ZZ   ERRS:      1")
        << c.statusLast;
  }
}

TEST(InternalError, FirstEventUsesRowsOneAndThreeAndLeavesRowTwo) {
  Screen s;
  std::uint64_t lines = 1;
  ConsoleDisplay d{s, lines};
  drawStatusLine(d, "  ");
  ASSERT_EQ(showInternalError(d, "BLANK_LINE"), kOk);
  EXPECT_EQ(trimmedRow(s, 1), "*** Internal Program Error: Contact Tarrowby ***");
  EXPECT_EQ(trimmedRow(s, 2), "LINE:      1  CARD:      ERRS:      0");
  EXPECT_EQ(trimmedRow(s, 3), "Assigned Card not found: BLANK_LINE");
  // The block began on row 1, and 1 + 3 = 4, so the next warning steps to row 5.
  EXPECT_EQ(d.warningRow, 4);
  lines = 2;
  drawStatusLine(d, "X ");
  ASSERT_EQ(showNoMatchWarning(d, 2, "X"), kOk);
  EXPECT_EQ(d.warningRow, 5);
  settledScreen(d);
  EXPECT_EQ(trimmedRow(s, 2), "LINE:      2  CARD: X    ERRS:      1")
      << "the internal error counts before the next line";
}

TEST(InternalError, RowsAreNotBlankedFirst) {
  Screen s;
  std::uint64_t lines = 0;
  ConsoleDisplay d{s, lines};
  ASSERT_EQ(s.placeCursor(1, 1), kOk);
  s.print(std::string(80, '#'));
  ASSERT_EQ(showInternalError(d, "CI"), kOk);
  // The message has 48 characters, so 80 - 48 = 32 marks of the old row remain.
  EXPECT_EQ(trimmedRow(s, 1),
            "*** Internal Program Error: Contact Tarrowby ***" + std::string(32, '#'));
}

TEST(InternalError, AfterRowTwentyTheBlockScrollsThenStartsAgainOnRowFive) {
  Screen s;
  std::uint64_t lines = 0;
  ConsoleDisplay d{s, lines};
  d.warningRow = 20;
  ASSERT_EQ(s.placeCursor(2, 1), kOk);
  s.print("STATUS");
  ASSERT_EQ(showInternalError(d, "CI"), kOk);  // rows 21 and 23
  EXPECT_EQ(trimmedRow(s, 21).substr(0, 3), "***");
  EXPECT_EQ(trimmedRow(s, 23), "Assigned Card not found: CI");
  EXPECT_EQ(d.warningRow, 24);

  ASSERT_EQ(showInternalError(d, "*"), kOk);  // starts on 25 and scrolls three times
  EXPECT_EQ(d.warningRow, 28);
  // The message stays on row 25 while the rows above it move up, so the name ends on row 23 with
  // row 24 empty below it.
  EXPECT_EQ(trimmedRow(s, 25).substr(0, 3), "***");
  EXPECT_EQ(trimmedRow(s, 23), "Assigned Card not found: *");
  EXPECT_EQ(trimmedRow(s, 24), "");
  EXPECT_EQ(trimmedRow(s, 18).substr(0, 3), "***") << "the first block moved up three rows";
  EXPECT_EQ(trimmedRow(s, 2), "") << "the status line scrolled away";

  // Where the block would lie below the screen it starts on row 5.
  ASSERT_EQ(showInternalError(d, "ASCII_LINE"), kOk);
  EXPECT_EQ(trimmedRow(s, 5).substr(0, 3), "***");
  EXPECT_EQ(trimmedRow(s, 7), "Assigned Card not found: ASCII_LINE");
  // 28 stepped to 29, past row 25, so the block began on row 5 and leaves 5 + 3 = 8.
  EXPECT_EQ(d.warningRow, 8);
}

TEST(ParkCursor, RowTwentyThree) {
  Screen s;
  std::uint64_t lines = 0;
  ConsoleDisplay d{s, lines};
  ASSERT_EQ(parkCursor(d), kOk);
  EXPECT_EQ(s.cursorRow(), 23);
  EXPECT_EQ(s.cursorCol(), 1);
}

}  // namespace
}  // namespace cardtag

namespace cardtag {
namespace {

// The status line drawn for every line reads, once the screen is used, as
// the fill of the last one drawn: the count of lines then, and the warnings
// shown before that line.
TEST(DrawStatusLine, InPlaceUpdatesMatchAFreshFill) {
  Screen s;
  std::uint64_t lines = 0;
  ConsoleDisplay d{s, lines};
  std::uint64_t errors = 0;
  // Runs of 20 lines from these starts cross 9 to 10, 99999 to 100000 and 999999 to 1000000, where
  // the count's field widens.
  const std::uint64_t starts[] = {1, 9, 99990, 999990};
  for (std::uint64_t start : starts) {
    // The error count reaches seven digits too.
    if (start == 99990) errors = d.warningsShown = 999995;
    for (lines = start; lines < start + 20; ++lines) {
      const std::string card = lines % 3 == 0 ? "CI 1" : (lines % 3 == 1 ? "X" : "");
      std::string padded = card;
      // drawStatusLine copies two bytes whatever the card's length, so even the empty card needs
      // padding.
      padded.resize(98, ' ');
      drawStatusLine(d, padded.data());
      const bool warns = lines % 2 == 0;
      if (warns) {
        ASSERT_EQ(showNoMatchWarning(d, lines, padded), kOk);
      }
      // The skipped status line is never printed, but its warning stays pending and counts in the
      // next one.
      if (lines % 3 == 1) {  // drawn over before the screen is used
        errors += warns;
        continue;
      }
      settledScreen(d);
      // `errors` takes in this line's own warning only after the comparison, because the status
      // line counts just the warnings before it.
      const std::string expected(fillStatusLine(lines, padded.substr(0, 2), errors).view());
      ASSERT_EQ(std::string(s.rowText(2).substr(0, expected.size())), expected) << lines;
      EXPECT_EQ(s.cursorRow(), warns ? d.warningRow + 1 : 3) << lines;
      errors += warns;
    }
  }
}

}  // namespace
}  // namespace cardtag
