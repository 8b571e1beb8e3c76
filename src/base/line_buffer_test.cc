#include "base/line_buffer.h"

#include <gtest/gtest.h>

#include <string>

#include "base/cp437.h"

namespace cardtag {
namespace {

std::string glyphsOf(std::string_view bytes) {
  std::string out;
  for (const char c : bytes) out += cp437Glyph(static_cast<unsigned char>(c));
  return out;
}

// Every piece appended to a fresh buffer, which then holds exactly what the
// piece asked for: a write past that room is caught by the sanitizers.
TEST(LineBuffer, PiecesOfEveryKindInAFreshBuffer) {
  const auto appended = [](auto add) {
    LineBuffer b;
    add(b);
    return std::string(b.view());
  };
  EXPECT_EQ(appended([](LineBuffer& b) { b.append(""); }), "");
  EXPECT_EQ(appended([](LineBuffer& b) { b.append('x'); }), "x");
  EXPECT_EQ(appended([](LineBuffer& b) { b.append(std::string(70, 't')); }), std::string(70, 't'));
  for (const std::uint64_t n : {0ull, 7ull, 99999999ull, 100000000ull, 18446744073709551615ull}) {
    EXPECT_EQ(appended([&](LineBuffer& b) { b.appendDecimal(n); }), std::to_string(n)) << n;
  }
  EXPECT_EQ(appended([](LineBuffer& b) { b.appendGlyphs("a\x1b\x9b\x7f z"); }),
            "a←¢⌂ z");
}

// Storage reserved is used as it is: appends up to its size keep the text
// where it is, held text survives a reserve, and the next append past it
// grows the buffer with the text kept.
TEST(LineBuffer, ReservedStorageIsFilledInPlace) {
  LineBuffer b;
  b.append("held ");
  b.reserve(64);
  const char* const start = b.view().data();
  b.append(std::string(59, 'r'));
  EXPECT_EQ(b.view().data(), start);
  EXPECT_EQ(b.view(), "held " + std::string(59, 'r'));
  b.reserve(10);  // less than held: nothing changes
  EXPECT_EQ(b.view().data(), start);
  b.append("!");
  EXPECT_EQ(b.view(), "held " + std::string(59, 'r') + "!");
}

// Glyphs of n bytes of a padded text, at every n to 80 and every byte at
// the last place, after text already held: printable bytes stay, the
// others become their glyphs, and the bytes past n never show.
TEST(LineBuffer, PaddedGlyphsAtEveryLength) {
  for (std::size_t n = 0; n <= 80; ++n) {
    for (const int last : {int{'c'}, 0, 31, 127, 128, 255}) {
      std::string text(96, ' ');
      for (std::size_t i = 0; i < n; ++i) text[i] = static_cast<char>('A' + i % 26);
      if (n > 0) text[n - 1] = static_cast<char>(last);
      text[n] = '\x01';  // past the glyphs: read, never shown
      const std::string bytes = text.substr(0, n);
      std::string expected = "at:";
      for (const char c : bytes) {
        expected += c >= 32 && c < 127 ? std::string(1, c) : glyphsOf(std::string(1, c));
      }
      LineBuffer b;
      b.append("at:");
      b.appendGlyphsPadded(text.data(), n);
      ASSERT_EQ(std::string(b.view()), expected) << n << " " << last;
    }
  }
}

// Growing keeps what was held; clear() empties and keeps the room.
TEST(LineBuffer, GrowingKeepsTheTextAndClearEmptiesIt) {
  LineBuffer b;
  std::string expected;
  for (int i = 0; i < 2000; ++i) {
    b.appendDecimal(static_cast<std::uint64_t>(i));
    b.append(',');
    expected += std::to_string(i) + ",";
  }
  EXPECT_EQ(std::string(b.view()), expected);
  b.clear();
  EXPECT_EQ(b.size(), 0u);
  b.append("again");
  EXPECT_EQ(std::string(b.view()), "again");
}

}  // namespace
}  // namespace cardtag
