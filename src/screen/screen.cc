#include "screen/screen.h"

#include <cstdint>
#include <cstring>

namespace cardtag {

namespace {
constexpr std::uint32_t kAllRows = (1u << Screen::kRows) - 1;
}

Screen::Screen() { clear(); }

void Screen::clear() {
  for (auto& r : cells_) r.fill(' ');
  row_ = 1;
  col_ = 1;
  dirty_ = kAllRows;
}

Failure Screen::placeCursor(int row, int col) {
  if (row < 1 || row > kRows || col < 1 || col > kCols) return kIllegalFunctionCall;
  row_ = row;
  col_ = col;
  return kOk;
}

void Screen::print(std::string_view text) {
  // A whole row from column 1, as every warning prints, is a copy of known
  // size.
  if (col_ == 1 && text.size() == kCols) {
    std::memcpy(cells_[row_ - 1].data(), text.data(), kCols);
    dirty_ |= 1u << (row_ - 1);
    col_ = kCols + 1;
    return;
  }
  // A run that fits in the rest of the row goes in at once.
  while (!text.empty()) {
    if (col_ > kCols) lineEnd();
    const std::size_t room = static_cast<std::size_t>(kCols - col_ + 1);
    const std::size_t n = text.size() < room ? text.size() : room;
    std::memcpy(&cells_[row_ - 1][col_ - 1], text.data(), n);
    dirty_ |= 1u << (row_ - 1);
    col_ += static_cast<int>(n);
    text.remove_prefix(n);
  }
}

void Screen::printPlain(std::string_view text) {
  const int room = kCols - col_ + 1;
  if (col_ != 1 && static_cast<int>(text.size()) > room) lineEnd();
  print(text);
}

void Screen::lineEnd() {
  col_ = 1;
  if (row_ < kRows - 1) {
    ++row_;
    return;
  }
  // Rows 1..24 move up one; row 25 stays where it is.
  std::memmove(&cells_[0], &cells_[1], sizeof(cells_[0]) * (kRows - 2));
  cells_[kRows - 2].fill(' ');
  row_ = kRows - 1;
  dirty_ |= (1u << (kRows - 1)) - 1;
}

void Screen::bell() {
  ++pendingBells_;
}

int Screen::takePendingBells() {
  const int n = pendingBells_;
  pendingBells_ = 0;
  return n;
}

std::string_view Screen::rowText(int row) const {
  return {reinterpret_cast<const char*>(cells_[row - 1].data()), kCols};
}

int lineEndsBelowText(const Screen& screen) {
  // Eight cells at a time: a space or a NUL with the space's bit set is a
  // space, and no other byte is.
  const auto blank = [&](int row) {
    constexpr std::uint64_t kSpaces = 0x2020202020202020u;
    const std::string_view text = screen.rowText(row);
    static_assert(Screen::kCols % sizeof kSpaces == 0);
    for (std::size_t i = 0; i < text.size(); i += sizeof kSpaces) {
      std::uint64_t word;
      std::memcpy(&word, text.data() + i, sizeof word);
      if ((word | kSpaces) != kSpaces) return false;
    }
    return true;
  };
  // A cursor past column 1 first ends its row.
  int lineEnds = screen.cursorCol() == 1 ? 0 : 1;
  int row = screen.cursorRow() + lineEnds;
  int lastText = 0;
  for (int r = Screen::kRows; r >= row && lastText == 0; --r) {
    if (!blank(r)) lastText = r;
  }
  if (lastText >= row) lineEnds += lastText + 1 - row;
  return lineEnds;
}

}  // namespace cardtag
