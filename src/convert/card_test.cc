#include "convert/card.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "test_support.h"

namespace cardtag {
namespace {

// Every length, as the copy takes a different path for short, middling and
// long lines: the image is the line's first 98 characters, then spaces.
// The bytes after a line that its holder leaves readable are read with it
// and must not show, whatever they are.
TEST(CardImage, IsTheLineCutOrPaddedToNinetyEightForEveryLength) {
  for (const char after : {'\x7f', '\xff', '\0', 'Z'}) {
    for (std::size_t n = 0; n <= kCardWidth + 12; ++n) {
      std::string text(n, '\0');
      // Bytes above 127 too, which must not spread into their neighbours.
      for (std::size_t i = 0; i < n; ++i)
        text[i] = static_cast<char>(i % 3 == 1 ? 0x80 + i : 'A' + i % 26);
      const HeldLine held(text, after);
      std::array<char, kCardWidth + 2> out;
      out.fill('#');
      const CardImage image = fillCardImage(out.data(), held.raw());
      std::string expected = text.substr(0, kCardWidth);
      expected.resize(kCardWidth, ' ');
      ASSERT_EQ(image.view(), expected) << "length " << n << ", then byte " << int{after};
      ASSERT_EQ(std::string(out.data() + kCardWidth, 2), "##")
          << "nothing past the image, length " << n;
    }
  }
}

// A line no holder has made is an empty line, whose readable bytes are
// there all the same: its image is all spaces.
TEST(CardImage, OfALineMadeEmptyIsSpaces) {
  const RawLine line;
  EXPECT_EQ(line.kept(), 0u);
  EXPECT_EQ(line.length(), 0u);
  std::array<char, kCardWidth> out;
  out.fill('#');
  EXPECT_EQ(fillCardImage(out.data(), line).view(), std::string(kCardWidth, ' '));
}

}  // namespace
}  // namespace cardtag
