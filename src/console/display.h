// The screen layout of a run: the status line on row 2, the warning area
// of rows 5 to 20, the internal-error block, and the cursor's resting place
// on row 23.  All of it is printed into the screen model.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "console/templates.h"
#include "platform/failure_codes.h"
#include "platform/screen.h"

namespace cardtag {

struct ConsoleDisplay {
  explicit ConsoleDisplay(Screen& s) : screen(s) {}

  Screen& screen;
  // The row of the latest warning; after an internal-error block, 3 more
  // than the row the block began on.  0 before the first of either.
  int warningRow = 0;
  // The status line is drawn for every input line, but only the last one
  // before anything else uses the screen can be seen: what it shows is kept
  // here, and it is filled and printed then.
  std::uint64_t statusLineCount = 0;
  std::uint64_t statusErrorCount = 0;
  std::array<char, 2> statusCard{};
  bool statusPending = false;
};

// The screen with every pending status line printed.  Everything but the
// display operations below reaches the screen through this.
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
  return kOk;
}

// The next row of the warning area (5 after 20, and after any row outside
// 5..20) is blanked and given the warning line.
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
