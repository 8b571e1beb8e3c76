#include "base/cp437.h"

#include <gtest/gtest.h>

namespace cardtag {
namespace {

TEST(Cp437Glyph, ControlBytesBecomePictographs) {
  struct Case {
    unsigned char byte;
    std::string_view glyph;
  } cases[] = {
      {0, " "},         {1, "\u263a"},    {7, "\u2022"},    {9, "\u25cb"},    {10, "\u25d9"},
      {13, "\u266a"},   {26, "\u2192"},   {27, "\u2190"},   {31, "\u25bc"},   {' ', " "},
      {'A', "A"},       {'~', "~"},       {127, "\u2302"},  {128, "\u00c7"},  {0xb3, "\u2502"},
      {0xdb, "\u2588"}, {0xe1, "\u00df"}, {0xfe, "\u25a0"}, {0xff, "\u00a0"},
  };
  for (const Case& c : cases) EXPECT_EQ(cp437Glyph(c.byte), c.glyph) << "byte " << int(c.byte);
}

TEST(Cp437Glyph, NoByteRendersAsAControlCharacter) {
  for (int b = 0; b < 256; ++b) {
    const std::string_view glyph = cp437Glyph(static_cast<unsigned char>(b));
    ASSERT_FALSE(glyph.empty()) << b;
    for (char c : glyph) {
      const auto u = static_cast<unsigned char>(c);
      EXPECT_TRUE(u >= 32 && u != 127) << "byte " << b;
    }
  }
}

// The bytes said to be their own glyph are exactly those whose glyph is the
// byte itself: text of them may be copied as it stands.
TEST(Cp437Glyph, OwnGlyphsAreExactlyTheBytesShownAsThemselves) {
  for (int b = 0; b < 256; ++b) {
    const char c = static_cast<char>(b);
    EXPECT_EQ(isOwnGlyph(static_cast<unsigned char>(b)),
              cp437Glyph(static_cast<unsigned char>(b)) == std::string_view(&c, 1))
        << "byte " << b;
  }
}

}  // namespace
}  // namespace cardtag
