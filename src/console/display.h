// The screen layout of a run: the status line on row 2, the warning area
// of rows 5 to 20, the internal-error block, and the cursor's resting place
// on row 23.  All of it is printed into the screen model.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/failure_codes.h"
#include "platform/screen.h"

namespace cardtag {

struct ConsoleDisplay {
  Screen& screen;
  // The row of the latest warning; after an internal-error block, 3 more
  // than the row the block began on.  0 before the first of either.
  int warningRow = 0;
};

// Row 2: the line being processed and the warnings counted before it.
// `card` is the card image; its first two columns show.
[[nodiscard]] Failure drawStatusLine(ConsoleDisplay& display, std::uint64_t lineCount,
                                     std::string_view card, std::uint64_t errorCount);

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
