#include "console/display.h"

#include "console/templates.h"

namespace cardtag {

namespace {

constexpr int kFirstWarningRow = 5;
constexpr int kLastWarningRow = 20;

// A warning row lies in rows 5 to 20: it never scrolls the screen nor
// touches row 2, so a pending status line can stay pending.  The line is
// shorter than a row (69 characters at most), so blanking the row and
// printing the line is one print of the line padded to the row's width.
Failure showWarning(ConsoleDisplay& display, WarningKind kind, std::uint64_t lineCount,
                    std::string_view card) {
  Screen& screen = display.screen;
  int& row = display.warningRow;
  ++row;
  if (row > kLastWarningRow || row < kFirstWarningRow) row = kFirstWarningRow;
  if (const Failure f = screen.placeCursor(row, 1); f != kOk) return f;
  LineText line = fillWarningLine(kind, lineCount, card);
  line.padTo(Screen::kCols);
  screen.print(line.view());
  screen.lineEnd();
  return kOk;
}

}  // namespace

Screen& settledScreen(ConsoleDisplay& display) {
  Screen& screen = display.screen;
  if (display.statusPending) {
    display.statusPending = false;
    // Row 2 is always on the screen: placing the cursor there cannot fail.
    (void)screen.placeCursor(2, 1);
    const std::string_view card(display.statusCard.data(), display.statusCard.size());
    screen.print(fillStatusLine(display.statusLineCount, card, display.statusErrorCount).view());
    screen.lineEnd();
  }
  return screen;
}

Failure showNoMatchWarning(ConsoleDisplay& display, std::uint64_t lineCount,
                           std::string_view card) {
  return showWarning(display, WarningKind::noMatch, lineCount, card);
}

Failure showMultsWarning(ConsoleDisplay& display, std::uint64_t lineCount, std::string_view card) {
  return showWarning(display, WarningKind::mults, lineCount, card);
}

Failure showInternalError(ConsoleDisplay& display, std::string_view assignedName) {
  Screen& screen = settledScreen(display);
  int& row = display.warningRow;
  ++row;
  if (row > Screen::kRows) row = kFirstWarningRow;
  if (const Failure f = screen.placeCursor(row, 1); f != kOk) return f;
  screen.printPlain("*** Internal Program Error: Contact Tarrowby ***");
  screen.lineEnd();
  screen.lineEnd();
  screen.printPlain("Assigned Card not found: ");
  screen.printPlain(assignedName);
  screen.lineEnd();
  row += 3;
  return kOk;
}

Failure parkCursor(ConsoleDisplay& display) { return settledScreen(display).placeCursor(23, 1); }

}  // namespace cardtag
