#include "hostparts/snapshot_display.h"

#include "base/cp437.h"

namespace cardtag {

namespace {
bool blank(unsigned char c) { return c == ' ' || c == 0; }
}  // namespace

std::string screenSnapshot(const Screen& screen) {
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
    // Most of a row is its own glyphs, taken a run at a time.
    for (std::size_t i = 0; i < end;) {
      std::size_t own = i;
      while (own < end && isOwnGlyph(static_cast<unsigned char>(row[own]))) ++own;
      out.append(row.substr(i, own - i));
      if (own < end) out += cp437Glyph(static_cast<unsigned char>(row[own++]));
      i = own;
    }
    out += '\n';
  }
  return out;
}

std::string snapshotUpToPrompt(const Screen& screen) {
  // The line end may scroll the prompt up a row: the head is cut from the
  // screen as it will be, so that head and rest are the final snapshot.
  Screen after = screen;
  after.lineEnd();
  const std::string text = screenSnapshot(after);
  std::size_t end = 0;
  for (int row = 1; row < after.cursorRow(); ++row) {
    const std::size_t next = text.find('\n', end);
    if (next == std::string::npos) break;
    end = next + 1;
  }
  return text.substr(0, end > 0 ? end - 1 : 0);
}

void SnapshotDisplay::showKeyPrompt(Screen& screen) {
  shown_ = snapshotUpToPrompt(screen);
  out_.write(shown_);
}

void SnapshotDisplay::finish(Screen& screen) {
  screen.takeDirtyRows();
  screen.takePendingBells();
  const std::string text = screenSnapshot(screen);
  if (text.compare(0, shown_.size(), shown_) == 0) {
    out_.write(std::string_view(text).substr(shown_.size()));
  } else {
    out_.write("\n" + text);  // the screen changed after the head was shown
  }
}

}  // namespace cardtag
