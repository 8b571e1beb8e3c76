#include "convert/card.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace cardtag {
namespace {

// Every length, as the copy takes a different path for short, middling and
// long lines: the image is the line's first 98 characters, then spaces.
TEST(CardImage, IsTheLineCutOrPaddedToNinetyEightForEveryLength) {
  for (std::size_t n = 0; n <= kCardWidth + 12; ++n) {
    std::string text(n, '\0');
    // Bytes above 127 too, which must not spread into their neighbours.
    for (std::size_t i = 0; i < n; ++i)
      text[i] = static_cast<char>(i % 3 == 1 ? 0x80 + i : 'A' + i % 26);
    const RawLine line{text.data(), n, n};
    std::array<char, kCardWidth + 2> out;
    out.fill('#');
    const CardImage image = fillCardImage(out.data(), line);
    std::string expected = text.substr(0, kCardWidth);
    expected.resize(kCardWidth, ' ');
    ASSERT_EQ(image.view(), expected) << "length " << n;
    ASSERT_EQ(std::string(out.data() + kCardWidth, 2), "##")
        << "nothing past the image, length " << n;
  }
}

}  // namespace
}  // namespace cardtag
