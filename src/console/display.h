// The screen layout of a run: the status line on row 2, the warning area
// of rows 5 to 20, the internal-error block, and the cursor's resting place
// on row 23.  All of it is printed into the screen model.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "base/failure_codes.h"
#include "console/templates.h"
#include "screen/screen.h"

namespace cardtag {

inline constexpr int kFirstWarningRow = 5;
inline constexpr int kLastWarningRow = 20;

struct ConsoleDisplay {
  // `lineCount` is the count of lines taken, which the status line shows
  // (the run's): read only when the screen is settled.
  ConsoleDisplay(Screen& s, const std::uint64_t& lineCount) : screen(s), lines(lineCount) {}

  // What a warning row is to show: the fields of its warning line.
  struct WarningText {
    WarningKind kind = WarningKind::noMatch;
    std::uint64_t lineCount = 0;
    std::array<char, kWarningCardWidth> card{};
  };
  static constexpr std::uint64_t kNoLine = ~std::uint64_t{0};

  Screen& screen;
  const std::uint64_t& lines;
  // The row of the latest warning; after an internal-error block, 3 more
  // than the row the block began on.  0 before the first of either.
  int warningRow = 0;
  // The status line is drawn for every input line, and a warning row for
  // every warning, but only the last of each before anything else uses the
  // screen can be seen: what they show is kept here, and they are filled
  // and printed then.  They lie on rows of their own, so only the cursor
  // tells in which order they came.  The status line is due when the count
  // of lines has moved since it was printed; its count of warnings is the
  // warnings shown before the line's own.
  std::uint64_t statusShown = 0;   // the line count the status line printed last
  std::uint64_t warningsShown = 0;  // warning rows and internal-error blocks
  std::uint64_t lastWarningLine = kNoLine;  // the line of the latest warning row
  std::array<char, 2> statusCard{};
  std::array<WarningText, kLastWarningRow - kFirstWarningRow + 1> warnings;
  std::uint32_t warningsPending = 0;  // bit r - kFirstWarningRow for row r
};

// The screen with every pending status line and warning row printed, and
// the cursor where the latest of them left it.  Everything but the display
// operations below reaches the screen through this.
Screen& settledScreen(ConsoleDisplay& display);

// Row 2: the line being processed (the count of lines, as it is when the
// screen is next used) and the warnings shown before it, leaving the
// cursor at row 3, column 1.  `card` is the card image; its first two
// columns show.  Printed when the screen is next used: all a line pays is
// the copy of the two columns.
inline void drawStatusLine(ConsoleDisplay& display, const char* card) {
  std::memcpy(display.statusCard.data(), card, display.statusCard.size());
}

// The next row of the warning area (5 after 20, and after any row outside
// 5..20) is blanked and given the warning line, leaving the cursor at the
// start of the row below.  Printed when the screen is next used.
[[nodiscard]] Failure showNoMatchWarning(ConsoleDisplay& display, std::uint64_t lineCount,
                                         std::string_view card);
[[nodiscard]] Failure showMultsWarning(ConsoleDisplay& display, std::uint64_t lineCount,
                                       std::string_view card);

// The three-row block from the row below warningRow: the message, a row
// passed over, and "Assigned Card not found: " with the name.  Rows are not
// blanked first.  A block whose first row would lie below row 25 starts on
// row 5 instead, so consecutive internal errors never end the run.
[[nodiscard]] Failure showInternalError(ConsoleDisplay& display, std::string_view assignedName);

// Row 23, column 1; prints nothing.
[[nodiscard]] Failure parkCursor(ConsoleDisplay& display);

}  // namespace cardtag
