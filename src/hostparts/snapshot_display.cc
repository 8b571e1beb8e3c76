#include "hostparts/snapshot_display.h"

#include <cstdint>
#include <cstring>

#include "base/cp437.h"
#include "kernels/byte_kernels.h"

namespace cardtag {

namespace {

bool blank(unsigned char c) { return c == ' ' || c == 0; }

// The row's length without its trailing blanks (spaces and NULs), taken
// eight bytes at a time from the end: a space or a NUL with the space's
// bit set is a space, and no other byte is.
std::size_t shownLength(std::string_view row) {
  constexpr std::uint64_t kSpaces = 0x2020202020202020u;
  std::size_t end = row.size();
  while (end >= sizeof kSpaces) {
    std::uint64_t word;
    std::memcpy(&word, row.data() + end - sizeof word, sizeof word);
    if ((word | kSpaces) != kSpaces) break;
    end -= sizeof word;
  }
  while (end > 0 && blank(static_cast<unsigned char>(row[end - 1]))) --end;
  return end;
}

}  // namespace

std::string screenSnapshot(const Screen& screen) {
  int last = Screen::kRows;
  while (last > 0 && shownLength(screen.rowText(last)) == 0) --last;
  std::string out;
  for (int r = 1; r <= last; ++r) {
    const std::string_view row = screen.rowText(r).substr(0, shownLength(screen.rowText(r)));
    // Most rows are their own glyphs only, taken at once.
    if (allOwnGlyphs(row)) {
      out.append(row);
      out += '\n';
      continue;
    }
    for (std::size_t i = 0; i < row.size();) {
      std::size_t own = i;
      while (own < row.size() && isOwnGlyph(static_cast<unsigned char>(row[own]))) ++own;
      out.append(row.substr(i, own - i));
      if (own < row.size()) out += cp437Glyph(static_cast<unsigned char>(row[own++]));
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
