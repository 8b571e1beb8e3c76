/*
 * Exercises the console model without a terminal: each case starts from a fresh Screen, blank with
 * the cursor at row 1, column 1, then moves, prints and reads back cells, cursor or counters. The
 * last test covers lineEndsBelowText(), which works only from the model's state.
 */
#include "screen/screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support.h"

namespace cardtag {
namespace {

TEST(Screen, EightyCharactersAndALineEndLeaveNoEmptyRow) {
  Screen s;
  std::string row;
  for (int i = 0; i < 8; ++i) row += "0123456789";
  // Column 1 with exactly 80 characters takes the whole-row copy in print().
  ASSERT_EQ(s.placeCursor(3, 1), kOk);
  s.print(row);
  EXPECT_EQ(trimmedRow(s, 3), row);
  EXPECT_EQ(s.cursorRow(), 3);
  EXPECT_EQ(s.cursorCol(), 81);  // past the end, not yet wrapped
  s.lineEnd();
  EXPECT_EQ(s.cursorRow(), 4);
  EXPECT_EQ(s.cursorCol(), 1);
}

TEST(Screen, ACharacterPastColumnEightyWraps) {
  Screen s;
  // 81 characters miss the whole-row copy: the loop fills row 1, then ends the line before placing
  // "y".
  s.print(std::string(80, 'x') + "y");
  EXPECT_EQ(trimmedRow(s, 2), "y");
  EXPECT_EQ(s.cursorRow(), 2);
  EXPECT_EQ(s.cursorCol(), 2);
}

TEST(Screen, LineEndOnRows24And25ScrollsRowsOneTo24) {
  for (int from : {24, 25}) {
    Screen s;
    for (int r = 1; r <= 25; ++r) {
      ASSERT_EQ(s.placeCursor(r, 1), kOk);
      s.print("row" + std::to_string(r));
    }
    ASSERT_EQ(s.placeCursor(from, 5), kOk);
    s.lineEnd();
    EXPECT_EQ(trimmedRow(s, 1), "row2") << from;
    EXPECT_EQ(trimmedRow(s, 23), "row24") << from;
    EXPECT_EQ(trimmedRow(s, 24), "") << from;
    EXPECT_EQ(trimmedRow(s, 25), "row25") << from;
    EXPECT_EQ(s.cursorRow(), 24);
    EXPECT_EQ(s.cursorCol(), 1);
  }
}

// "a" fills column 80 and leaves the cursor at 81. "b" then forces a line end, which scrolls rows
// 1 to 24 and moves to row 24, so row 25 keeps its "a".
TEST(Screen, WrapOnRow25ScrollsAndContinuesOnRow24) {
  Screen s;
  ASSERT_EQ(s.placeCursor(25, 80), kOk);
  s.print("ab");
  EXPECT_EQ(trimmedRow(s, 24), "b");
  EXPECT_EQ(s.cell(25, 80), 'a');
}

TEST(Screen, PlacingTheCursorOffTheScreenFailsWithCode5) {
  const std::pair<int, int> bad[] = {{0, 1}, {26, 1}, {1, 0}, {1, 81}, {-1, 5}, {100, 100}};
  for (auto [r, c] : bad) {
    Screen s;
    // A position other than the starting one shows that a refused move changes nothing.
    ASSERT_EQ(s.placeCursor(3, 7), kOk);
    EXPECT_EQ(s.placeCursor(r, c), kIllegalFunctionCall) << r << "," << c;
    EXPECT_EQ(s.cursorRow(), 3);
    EXPECT_EQ(s.cursorCol(), 7);
  }
  Screen s;
  // Construction marks all rows dirty, so the mask is emptied first.
  s.takeDirtyRows();
  EXPECT_EQ(s.placeCursor(25, 80), kOk);
  EXPECT_EQ(s.dirtyRows(), 0u) << "placing the cursor prints nothing";
}

TEST(Screen, PlainPrintThatDoesNotFitStartsOnTheNextRow) {
  struct Case {
    int col;
    std::size_t length;
    int expectRow;  // row where the text starts
  } cases[] = {
      {70, 11, 1},  // fits exactly in columns 70..80
      {70, 12, 2},  // one too many
      {1, 100, 1},  // from column 1 it wraps instead
      {81, 1, 2},   // past the end nothing fits
  };
  // From column 70 the room is 80 - 70 + 1 = 11, so 12 characters move to row 2.
  for (const Case& c : cases) {
    Screen s;
    // placeCursor() refuses column 81; only filling the row gets there.
    if (c.col == 81) {
      s.print(std::string(80, '.'));
    } else {
      ASSERT_EQ(s.placeCursor(1, c.col), kOk);
    }
    s.printPlain(std::string(c.length, 'z'));
    const int startCol = c.expectRow == 1 ? c.col : 1;
    EXPECT_EQ(s.cell(c.expectRow, startCol), 'z') << "col " << c.col << " len " << c.length;
  }
}

TEST(Screen, ClearBlanksAndHomes) {
  Screen s;
  ASSERT_EQ(s.placeCursor(9, 9), kOk);
  s.print("x");
  s.clear();
  EXPECT_EQ(trimmedRow(s, 9), "");
  EXPECT_EQ(s.cursorRow(), 1);
  EXPECT_EQ(s.cursorCol(), 1);
}

TEST(Screen, BellsAreCountedAndTakenOnce) {
  Screen s;
  s.bell();
  s.bell();
  EXPECT_EQ(s.takePendingBells(), 2);
  EXPECT_EQ(s.takePendingBells(), 0);
}

TEST(Screen, ControlBytesAreOrdinaryCells) {
  Screen s;
  s.print(std::string("\a\t\n\r\x1b", 5));
  EXPECT_EQ(s.cursorRow(), 1);
  EXPECT_EQ(s.cursorCol(), 6);
  EXPECT_EQ(s.cell(1, 3), '\n');
}

// Text written after the run goes below everything the screen shows.
TEST(Screen, LineEndsBelowTheLastTextFromTheCursor) {
  // With text on row 24 and the cursor at row 22, column 1, the count is 24 + 1 - 22 = 3. A cursor
  // past column 1 costs one line end first, and the search then starts a row lower.
  struct Case {
    std::string label;
    std::vector<int> textRows;
    int row, col;
    int lineEnds;
  } cases[] = {
      {"blank below the parked cursor", {2, 5, 20}, 23, 1, 0},
      {"text on the cursor's row", {2, 23}, 23, 1, 1},
      {"text two rows down", {24}, 22, 1, 3},
      {"text on row 25 scrolls once", {25}, 23, 1, 3},
      {"the cursor past column 1 ends its row", {}, 10, 5, 1},
      {"the cursor past column 80", {3}, 3, 81, 1},
      {"a blank screen", {}, 1, 1, 0},
      {"text above only", {1, 2, 3}, 4, 1, 0},
  };
  for (const Case& c : cases) {
    Screen s;
    for (const int r : c.textRows) {
      ASSERT_EQ(s.placeCursor(r, 40), kOk);
      s.print("x");
    }
    ASSERT_EQ(s.placeCursor(c.row, c.col == 81 ? 80 : c.col), kOk);
    if (c.col == 81) s.print("y");
    EXPECT_EQ(lineEndsBelowText(s), c.lineEnds) << c.label;
  }
  // The NULs lie on row 24, below the cursor, so counting them as text would give 2 instead of 0.
  Screen zeros;
  ASSERT_EQ(zeros.placeCursor(24, 1), kOk);
  zeros.print(std::string(3, '\0'));
  ASSERT_EQ(zeros.placeCursor(23, 1), kOk);
  EXPECT_EQ(lineEndsBelowText(zeros), 0) << "a NUL shows as a space";
}

}  // namespace
}  // namespace cardtag
