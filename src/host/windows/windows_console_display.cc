/*
 * Paints the Screen on a Windows console by one of two ways, settled once in the constructor:
 * cells written straight into the console's buffer, or escape sequences through terminal_. Frame
 * pacing, painting, text and closing then follow that choice in virtualTerminal_. The console's
 * mode and output code page are saved before anything is changed, and restore() puts them back
 * from finish(), closeOutput() or the destructor, whichever comes first.
 */
#include <windows.h>

#include "base/cp437.h"
#include "host/windows/windows_host.h"
#include "host/windows/windows_text.h"

namespace cardtag {

WindowsConsoleDisplay::WindowsConsoleDisplay(void* console) : console_(console) {
  DWORD mode = 0;
  GetConsoleMode(console_, &mode);
  savedMode_ = mode;
  savedCodePage_ = GetConsoleOutputCP();
  // The cells first: every console has them, and they show each glyph
  // where it belongs whatever the console makes of escape sequences (Wine's
  // misplaces rows).  The sequences serve a console without a buffer.
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (GetConsoleScreenBufferInfo(console_, &info)) {
    attributes_ = info.wAttributes;
    // One UTF-16 unit for each byte value, worked out once because drawCells() looks one up for
    // each cell it writes. A glyph that converts to nothing shows as a space.
    for (int b = 0; b < 256; ++b) {
      const std::wstring glyph = wideFromUtf8(cp437Glyph(static_cast<unsigned char>(b)));
      glyphs_[static_cast<std::size_t>(b)] = glyph.empty() ? L' ' : glyph.front();
    }
    return;
  }
  // The code page is changed only after the mode was accepted, and virtualTerminal_ is true only
  // when both were.
  virtualTerminal_ = SetConsoleMode(console_, mode | ENABLE_PROCESSED_OUTPUT |
                                                  ENABLE_VIRTUAL_TERMINAL_PROCESSING) &&
                     SetConsoleOutputCP(CP_UTF8);
}

WindowsConsoleDisplay::~WindowsConsoleDisplay() { restore(); }

bool WindowsConsoleDisplay::frameDue() {
  return virtualTerminal_ ? terminal_.frameDue() : pacer_.due();
}

void WindowsConsoleDisplay::flush(Screen& screen) {
  if (virtualTerminal_) {
    terminal_.flush(screen);
  } else {
    drawCells(screen);
    pacer_.painted();
  }
}

void WindowsConsoleDisplay::finish(Screen& screen) {
  // The last picture is painted without asking frameDue(), and before restore(), since the
  // sequences need the mode and code page set for them.
  flush(screen);
  restore();
}

void WindowsConsoleDisplay::showText(std::string_view text) {
  if (virtualTerminal_) {
    terminal_.showText(text);
  } else {
    out_.write(text);
  }
}

StreamEnd WindowsConsoleDisplay::closeOutput() {
  restore();
  return virtualTerminal_ ? terminal_.closeOutput() : out_.close();
}

// The screen's rows go to the top of the console's window, as its rows.
void WindowsConsoleDisplay::drawCells(Screen& screen) {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!GetConsoleScreenBufferInfo(console_, &info)) return;
  const SHORT left = info.srWindow.Left, top = info.srWindow.Top;
  // The mask is read before it is cleared. The return above leaves it untouched, so rows not drawn
  // stay due for the next flush. Bit r - 1 stands for row r: a mask of binary 101 repaints rows 1
  // and 3.
  std::uint32_t dirty = screen.dirtyRows();
  screen.takeDirtyRows();
  // The first frame blanks the whole window, which may hold earlier text and be larger than the
  // screen, so every row is then due.
  if (pacer_.first()) {
    // The window's edges are inclusive: Left 0 and Right 79 make a width of 80.
    const DWORD width = static_cast<DWORD>(info.srWindow.Right - left + 1);
    DWORD written = 0;
    for (SHORT r = top; r <= info.srWindow.Bottom; ++r) {
      FillConsoleOutputCharacterW(console_, L' ', width, COORD{left, r}, &written);
      FillConsoleOutputAttribute(console_, attributes_, width, COORD{left, r}, &written);
    }
    dirty = (1u << Screen::kRows) - 1;
  }
  CHAR_INFO cells[Screen::kCols];
  for (int r = 1; r <= Screen::kRows; ++r) {
    if ((dirty & (1u << (r - 1))) == 0) continue;
    const std::string_view row = screen.rowText(r);
    for (int c = 0; c < Screen::kCols; ++c) {
      cells[c].Char.UnicodeChar = glyphs_[static_cast<unsigned char>(row[c])];
      cells[c].Attributes = attributes_;
    }
    // Rows count from 1, so with the window's top at 10, row 3 goes to y 12.
    const SHORT y = static_cast<SHORT>(top + r - 1);
    SMALL_RECT region{left, y, static_cast<SHORT>(left + Screen::kCols - 1), y};
    WriteConsoleOutputW(console_, cells, COORD{Screen::kCols, 1}, COORD{0, 0}, &region);
  }
  // However many bells are pending, one is sounded for the frame.
  if (screen.takePendingBells() > 0) {
    DWORD written = 0;
    WriteConsoleW(console_, L"\a", 1, &written, nullptr);
  }
  // The cursor's column can lie past the last one; it is then shown on the last.
  const int col = screen.cursorCol() > Screen::kCols ? Screen::kCols : screen.cursorCol();
  SetConsoleCursorPosition(console_, COORD{static_cast<SHORT>(left + col - 1),
                                           static_cast<SHORT>(top + screen.cursorRow() - 1)});
}

void WindowsConsoleDisplay::restore() {
  // Only the first call acts, so the destructor after finish() does not set the console a second
  // time.
  if (restored_) return;
  restored_ = true;
  SetConsoleMode(console_, savedMode_);
  SetConsoleOutputCP(savedCodePage_);
}

}  // namespace cardtag
