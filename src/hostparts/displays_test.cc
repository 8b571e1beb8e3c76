#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "base/cp437.h"
#include "hostparts/snapshot_display.h"
#include "hostparts/terminal_display.h"

namespace cardtag {
namespace {

TEST(ScreenSnapshot, RowsUpToTheLastNonBlankOneWithoutTrailingSpaces) {
  Screen s;
  EXPECT_EQ(screenSnapshot(s), "");
  ASSERT_EQ(s.placeCursor(2, 3), kOk);
  s.print("ab  ");
  ASSERT_EQ(s.placeCursor(4, 1), kOk);
  s.print(std::string("\x01\xdb", 2));
  EXPECT_EQ(screenSnapshot(s), "\n  ab\n\n\u263a\u2588\n");
}

// Rows whose last shown byte stands at every column, before spaces and
// NULs, with a NUL inside them or not: each row shows up to that byte.
TEST(ScreenSnapshot, EachRowEndsAtItsLastByteThatIsNeitherSpaceNorNul) {
  for (int last = 1; last <= Screen::kCols; ++last) {
    for (const bool nulInside : {false, true}) {
      Screen s;
      std::string row(static_cast<std::size_t>(last), 'x');
      if (nulInside && last > 2) row[1] = '\0';
      row.resize(Screen::kCols, last % 2 ? ' ' : '\0');
      ASSERT_EQ(s.placeCursor(3, 1), kOk);
      s.print(row);
      std::string shown(static_cast<std::size_t>(last), 'x');
      if (nulInside && last > 2) shown.replace(1, 1, cp437Glyph(0));
      ASSERT_EQ(screenSnapshot(s), "\n\n" + shown + "\n") << last << " " << nulInside;
    }
  }
}

// The key wait's prompt as the run prints it, after text down to `lastRow`
// and with or without a status line on row 25: the head shown before the
// wait ends in the prompt, and the final snapshot is that head and the rest,
// which begins with the prompt's line end, even when that line end scrolls.
TEST(ScreenSnapshot, TheHeadBeforeTheKeyWaitIsTheFinalSnapshotUpToThePrompt) {
  const std::string prompt = "Hit any key to return to system";
  struct Case {
    int lastRow;
    bool statusLine;
  } cases[] = {{0, false}, {3, false}, {22, false}, {23, false}, {24, false},
               {3, true},  {22, true}, {24, true}};
  for (const Case& c : cases) {
    const std::string label = "text to row " + std::to_string(c.lastRow) +
                              (c.statusLine ? ", status line" : "");
    Screen s;
    if (c.statusLine) {
      ASSERT_EQ(s.placeCursor(25, 1), kOk);
      s.print("LINE:      1");
    }
    for (int row = 1; row <= c.lastRow; ++row) {
      ASSERT_EQ(s.placeCursor(row, 1), kOk);
      s.print("row " + std::to_string(row));
    }
    ASSERT_EQ(s.placeCursor(c.lastRow == 0 ? 1 : c.lastRow, 1), kOk);
    if (c.lastRow > 0) s.lineEnd();
    s.lineEnd();
    s.printPlain(prompt);
    const std::string head = snapshotUpToPrompt(s);
    s.lineEnd();
    const std::string final = screenSnapshot(s);
    EXPECT_EQ(head.substr(head.size() - std::min(head.size(), prompt.size())), prompt) << label;
    EXPECT_EQ(final.substr(0, head.size()), head) << label;
    EXPECT_EQ(final.substr(head.size(), 1), "\n") << label;
  }
}

TEST(TerminalFrame, DrawsChangedRowsAsGlyphsAndLeavesTheCursorAtTheModelCursor) {
  Screen s;
  std::string first = terminalFrame(s, true);
  EXPECT_EQ(first.rfind("\x1b[H\x1b[2J", 0), 0u);
  ASSERT_EQ(s.placeCursor(3, 1), kOk);
  s.print(std::string("A\x1b[2J\a", 6));
  s.bell();
  const std::string frame = terminalFrame(s, false);
  EXPECT_NE(frame.find("\x1b[3;1HA\u2190[2J\u2022"), std::string::npos);
  EXPECT_EQ(frame.find("\x1b[1;1H"), std::string::npos) << "unchanged rows are not drawn";
  EXPECT_EQ(frame.substr(frame.size() - 7), "\a\x1b[3;7H");
  EXPECT_EQ(terminalFrame(s, false), "\x1b[3;7H");
}

}  // namespace
}  // namespace cardtag
