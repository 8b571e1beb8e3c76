/*
 * Checks the two ways a Screen is turned into text: a plain snapshot, and a terminal frame that
 * depends on what the frame before it already drew.
 */
#include <gtest/gtest.h>

#include "platform/snapshot_display.h"
#include "platform/terminal_display.h"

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

TEST(TerminalFrame, DrawsChangedRowsAsGlyphsAndLeavesTheCursorAtTheModelCursor) {
  Screen s;
  std::string first = terminalFrame(s, true);
  EXPECT_EQ(first.rfind("\x1b[H\x1b[2J", 0), 0u);
  ASSERT_EQ(s.placeCursor(3, 1), kOk);
  s.print(std::string("A\x1b[2J\a", 6));
  s.bell();
  const std::string frame = terminalFrame(s, false);
  // Printed ESC and BEL bytes must come out as glyphs; the real \a checked below comes from
  // bell().
  EXPECT_NE(frame.find("\x1b[3;1HA\u2190[2J\u2022"), std::string::npos);
  EXPECT_EQ(frame.find("\x1b[1;1H"), std::string::npos) << "unchanged rows are not drawn";
  EXPECT_EQ(frame.substr(frame.size() - 7), "\a\x1b[3;7H");
  // The frame before used up the changed row and the bell, so only the cursor move remains.
  EXPECT_EQ(terminalFrame(s, false), "\x1b[3;7H");
}

}  // namespace
}  // namespace cardtag
