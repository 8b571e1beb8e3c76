/*
 * Turns the finished screen into plain text and writes it through the output channel in one piece.
 */
#include "platform/snapshot_display.h"

#include "platform/cp437.h"

namespace cardtag {

namespace {
bool blank(unsigned char c) { return c == ' ' || c == 0; }
}  // namespace

std::string screenSnapshot(const Screen& screen) {
  // Stays 0 on a blank screen, so no row is written; a blank row above the last filled one still
  // gives its newline.
  int last = 0;
  for (int r = 1; r <= Screen::kRows; ++r) {
    for (unsigned char c : screen.rowText(r)) {
      if (!blank(c)) {
        last = r;
        break;
      }
    }
  }
  std::string out;
  for (int r = 1; r <= last; ++r) {
    std::string_view row = screen.rowText(r);
    std::size_t end = row.size();
    while (end > 0 && blank(static_cast<unsigned char>(row[end - 1]))) --end;
    for (std::size_t i = 0; i < end; ++i) out += cp437Glyph(static_cast<unsigned char>(row[i]));
    out += '\n';
  }
  return out;
}

void SnapshotDisplay::finish(Screen& screen) {
  // Both results are dropped: the text shows neither.
  screen.takeDirtyRows();
  screen.takePendingBells();
  out_.write(screenSnapshot(screen));
}

}  // namespace cardtag
