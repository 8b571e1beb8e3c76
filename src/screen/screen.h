// The 80x25 text console as a model in memory.
//
// The model holds the truth about the screen: every character the program
// shows is printed here, and a Display (host/display.h) only copies the model to
// the host.  Keeping the console rules in one plain object lets every screen
// rule be tested without a terminal.
//
// Rows and columns count from 1.  After a character in column 80 the cursor
// stands past the end of the row (column 81); a line end then goes to the
// next row, and only a further character wraps.  A line end on row 24 or 25
// scrolls rows 1 to 24 up by one, row 25 never moves, and the cursor ends at
// row 24, column 1.  Cells hold bytes as they were printed: no byte has a
// control meaning here.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "base/failure_codes.h"

namespace cardtag {

class Screen {
 public:
  static constexpr int kRows = 25;
  static constexpr int kCols = 80;

  Screen();

  // Blanks every cell and puts the cursor at row 1, column 1.
  void clear();

  // Rows 1..25 and columns 1..80 are accepted; anything else fails with
  // code 5 and leaves the cursor where it was.  Prints and clears nothing.
  [[nodiscard]] Failure placeCursor(int row, int col);

  // Prints at the cursor, wrapping past column 80 (a filled template).
  void print(std::string_view text);

  // A plain print: when the text does not fit in the rest of the row and the
  // cursor is not in column 1, a line end comes first.
  void printPlain(std::string_view text);

  void lineEnd();

  // Sounds the console bell: left pending for the display.
  void bell();

  int cursorRow() const { return row_; }
  int cursorCol() const { return col_; }
  unsigned char cell(int row, int col) const { return cells_[row - 1][col - 1]; }
  std::string_view rowText(int row) const;

  // Rows changed since the display last took them, bit r-1 for row r.
  std::uint32_t dirtyRows() const { return dirty_; }
  void takeDirtyRows() { dirty_ = 0; }

  // Bells sounded since the display last took them.
  int takePendingBells();

 private:
  std::array<std::array<unsigned char, kCols>, kRows> cells_;
  int row_ = 1;
  int col_ = 1;
  std::uint32_t dirty_ = 0;
  int pendingBells_ = 0;
};

// How many line ends bring a terminal that shows `screen`, with its cursor
// where the model's cursor is, to the start of a row with only blank rows
// from there down (0 and spaces show blank): text written then stands below
// everything the screen shows.  When row 25 holds text, the last of them
// scrolls the terminal by one row.
int lineEndsBelowText(const Screen& screen);

}  // namespace cardtag
