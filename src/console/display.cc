#include "console/display.h"

#include <bit>
#include <cstring>

#include "console/templates.h"

namespace cardtag {

namespace {

// A warning row lies in rows 5 to 20: it never scrolls the screen nor
// touches row 2.  The row only keeps the warning's fields here; it is
// blanked and printed when the screen is settled.
Failure showWarning(ConsoleDisplay& display, WarningKind kind, std::uint64_t lineCount,
                    std::string_view card) {
  int& row = display.warningRow;
  ++row;
  if (row > kLastWarningRow || row < kFirstWarningRow) row = kFirstWarningRow;
  ConsoleDisplay::WarningText& text = display.warnings[row - kFirstWarningRow];
  text.kind = kind;
  text.lineCount = lineCount;
  // The card is the card image, as wide as the field or wider; a shorter
  // text is padded as the line would pad it.
  if (card.size() >= kWarningCardWidth) {
    std::memcpy(text.card.data(), card.data(), kWarningCardWidth);
  } else {
    text.card.fill(' ');
    std::memcpy(text.card.data(), card.data(), card.size());
  }
  display.warningsPending |= 1u << (row - kFirstWarningRow);
  display.lastWarningLine = lineCount;
  ++display.warningsShown;
  return kOk;
}

}  // namespace

Screen& settledScreen(ConsoleDisplay& display) {
  Screen& screen = display.screen;
  const std::uint64_t line = display.lines;
  const bool statusDue = display.statusShown != line;
  if (!statusDue && display.warningsPending == 0) return screen;
  // A warning row of the line being shown came after its status line.
  const bool warningLast = display.lastWarningLine == line;
  // Every row placed below lies on the screen: placing the cursor cannot
  // fail.
  if (statusDue) {
    display.statusShown = line;
    (void)screen.placeCursor(2, 1);
    const std::string_view card(display.statusCard.data(), display.statusCard.size());
    screen.print(fillStatusLine(line, card, display.warningsShown - (warningLast ? 1 : 0)).view());
    screen.lineEnd();
  }
  // The line is shorter than a row (69 characters at most): blanking the
  // row and printing the line is one print of the line padded to the row.
  for (std::uint32_t pending = display.warningsPending; pending != 0; pending &= pending - 1) {
    const int index = std::countr_zero(pending);
    const ConsoleDisplay::WarningText& text = display.warnings[index];
    (void)screen.placeCursor(kFirstWarningRow + index, 1);
    LineText line = fillWarningLine(text.kind, text.lineCount,
                                    std::string_view(text.card.data(), text.card.size()));
    line.padTo(Screen::kCols);
    screen.print(line.view());
    screen.lineEnd();
  }
  display.warningsPending = 0;
  // Where the latest of them, in the order they came, left it.
  (void)screen.placeCursor(warningLast ? display.warningRow + 1 : 3, 1);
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
  ++display.warningsShown;
  return kOk;
}

Failure parkCursor(ConsoleDisplay& display) { return settledScreen(display).placeCursor(23, 1); }

}  // namespace cardtag
