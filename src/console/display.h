// The screen layout of a run: the status line on row 2, the warning area
// of rows 5 to 20, the internal-error block, and the cursor's resting place
// on row 23.  All of it is printed into the screen model.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "base/failure_codes.h"
#include "console/templates.h"
#include "screen/screen.h"

namespace cardtag {

inline constexpr int kFirstWarningRow = 5;
inline constexpr int kLastWarningRow = 20;

struct ConsoleDisplay {
  explicit ConsoleDisplay(Screen& s) : screen(s) {}

  // What a warning row is to show: the fields of its warning line.
  struct WarningText {
    WarningKind kind = WarningKind::noMatch;
    std::uint64_t lineCount = 0;
    std::array<char, kWarningCardWidth> card{};
  };

  Screen& screen;
  // The row of the latest warning; after an internal-error block, 3 more
  // than the row the block began on.  0 before the first of either.
  int warningRow = 0;
  // The status line is drawn for every input line, and a warning row for
  // every warning, but only the last of each before anything else uses the
  // screen can be seen: what they show is kept here, and they are filled
  // and printed then.  They lie on rows of their own, so only the cursor
  // tells in which order they came.
  std::uint64_t statusLineCount = 0;
  std::uint64_t statusErrorCount = 0;
  std::array<char, 2> statusCard{};
  bool statusPending = false;
  std::array<WarningText, kLastWarningRow - kFirstWarningRow + 1> warnings;
  std::uint32_t warningsPending = 0;  // bit r - kFirstWarningRow for row r
  bool warningLast = false;           // a warning came after the status line
};

// The screen with every pending status line and warning row printed, and
// the cursor where the latest of them left it.  Everything but the display
// operations below reaches the screen through this.
Screen& settledScreen(ConsoleDisplay& display);

// Row 2: the line being processed and the warnings counted before it,
// leaving the cursor at row 3, column 1.  `card` is the card image; its
// first two columns show.  Printed when the screen is next used.
[[nodiscard]] inline Failure drawStatusLine(ConsoleDisplay& display, std::uint64_t lineCount,
                                            std::string_view card, std::uint64_t errorCount) {
  display.statusLineCount = lineCount;
  display.statusErrorCount = errorCount;
  display.statusCard = {card[0], card[1]};
  display.statusPending = true;
  display.warningLast = false;
  return kOk;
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
