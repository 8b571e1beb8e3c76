/*
 * Turns the screen model into one string of escape sequences per frame and says when the next
 * frame is due. A flush writes the frame before it tells the pacer, whose first-frame state also
 * decides whether everything is repainted.
 */
#include "hostparts/terminal_display.h"

#include <chrono>

#include "base/cp437.h"

namespace cardtag {

namespace {

constexpr long long kFrameNs = 33'000'000;

long long nowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void appendCursorMove(std::string& out, int row, int col) {
  out += "\x1b[";
  out += std::to_string(row);
  out += ';';
  out += std::to_string(col);
  out += 'H';
}

}  // namespace

std::string terminalFrame(Screen& screen, bool first) {
  std::string out;
  std::uint32_t dirty = screen.dirtyRows();
  screen.takeDirtyRows();
  if (first) {
    out += "\x1b[H\x1b[2J";
    dirty = (1u << Screen::kRows) - 1;
  }
  for (int r = 1; r <= Screen::kRows; ++r) {
    // Row r is bit r - 1: row 3 is tested with 1u << 2, which is 4.
    if ((dirty & (1u << (r - 1))) == 0) continue;
    appendCursorMove(out, r, 1);
    for (unsigned char c : screen.rowText(r)) out += cp437Glyph(c);
  }
  if (screen.takePendingBells() > 0) out += '\a';
  // The model's column can lie past the last one; the terminal's cursor then goes on the last
  // column.
  const int col = screen.cursorCol() > Screen::kCols ? Screen::kCols : screen.cursorCol();
  appendCursorMove(out, screen.cursorRow(), col);
  return out;
}

bool FramePacer::due() {
  if (first_) return true;
  return nowNs() - lastPaintNs_ >= kFrameNs;
}

void TerminalDisplay::flush(Screen& screen) {
  out_.write(terminalFrame(screen, pacer_.first()));
  pacer_.painted();
}

void FramePacer::painted() {
  first_ = false;
  // Read after the write, so the 33 ms count from the end of a frame's output.
  lastPaintNs_ = nowNs();
}

}  // namespace cardtag
