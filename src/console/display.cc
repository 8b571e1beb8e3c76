#include "console/display.h"

#include "console/templates.h"

namespace cardtag {

namespace {

constexpr int kFirstWarningRow = 5;
constexpr int kLastWarningRow = 20;
constexpr char kBlankRow[Screen::kCols + 1] =
    "                                                                                ";

Failure showWarning(ConsoleDisplay& display, WarningKind kind, std::uint64_t lineCount,
                    std::string_view card) {
  Screen& screen = settledScreen(display);
  int& row = display.warningRow;
  ++row;
  if (row > kLastWarningRow || row < kFirstWarningRow) row = kFirstWarningRow;
  if (const Failure f = screen.placeCursor(row, 1); f != kOk) return f;
  screen.print(std::string_view(kBlankRow, Screen::kCols));
  screen.lineEnd();
  if (const Failure f = screen.placeCursor(row, 1); f != kOk) return f;
  screen.print(fillWarningLine(kind, lineCount, card).view());
  screen.lineEnd();
  return kOk;
}

// Where the fields stand in a status line whose counts have six digits or
// fewer (37 characters).
constexpr std::size_t kStatusLength = 37;
constexpr std::size_t kLineCountField = 6;
constexpr std::size_t kCardColumn = 20;
constexpr std::size_t kErrorCountField = 31;
constexpr std::size_t kCountWidth = 6;

// Adds one to the count in the six positions from `field`, in place; false
// when it would need a seventh digit.
bool advanceCount(LineText& status, std::size_t field) {
  for (std::size_t i = field + kCountWidth; i-- > field;) {
    char& digit = status.data[i];
    if (digit == '9') {
      digit = '0';
      continue;
    }
    digit = digit == ' ' ? '1' : static_cast<char>(digit + 1);
    return true;
  }
  return false;
}

}  // namespace

Failure drawStatusLine(ConsoleDisplay& display, std::uint64_t lineCount, std::string_view card,
                       std::uint64_t errorCount) {
  const std::string_view columns = card.substr(0, 2);
  LineText& status = display.status;
  // The next status line usually differs from the last one only in the
  // card and in a count that went up by one: those are changed in place.
  const std::uint64_t errorsAdded = errorCount - display.statusErrorCount;
  const bool follows = status.size == kStatusLength && columns.size() == 2 &&
                       lineCount == display.statusLineCount + 1 &&
                       errorCount >= display.statusErrorCount && errorsAdded <= 1;
  if (follows && advanceCount(status, kLineCountField) &&
      (errorsAdded == 0 || advanceCount(status, kErrorCountField))) {
    status.data[kCardColumn] = columns[0];
    status.data[kCardColumn + 1] = columns[1];
  } else {
    status = fillStatusLine(lineCount, columns, errorCount);
  }
  display.statusLineCount = lineCount;
  display.statusErrorCount = errorCount;
  display.statusPending = true;
  return kOk;
}

Screen& settledScreen(ConsoleDisplay& display) {
  Screen& screen = display.screen;
  if (display.statusPending) {
    display.statusPending = false;
    // Row 2 is always on the screen: placing the cursor there cannot fail.
    (void)screen.placeCursor(2, 1);
    screen.print(display.status.view());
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
