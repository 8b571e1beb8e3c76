#include "base/shown_name.h"

#include <gtest/gtest.h>

namespace cardtag {
namespace {

TEST(ShownName, BytesThatCouldDriveATerminalBecomeEscapes) {
  struct Case {
    std::string name;
    std::string shown;
  } cases[] = {
      {"DECK1.DCK", "DECK1.DCK"},
      {"", ""},
      {"ND\\OUT.LRN", "ND\\OUT.LRN"},
      {"\x1b]2;PWNED\x07\x1b[2J", "\\033]2;PWNED\\007\\033[2J"},
      {std::string("a\0b", 3), "a\\000b"},
      {"\x1f\x20\x7e\x7f", "\\037 ~\\177"},
      {"\t\r\n", "\\011\\015\\012"},
      // Valid UTF-8 in any script stays readable, up to four bytes.
      {"caf\xc3\xa9 \xe2\x86\x90 \xf0\x9f\x98\x80", "caf\xc3\xa9 \xe2\x86\x90 \xf0\x9f\x98\x80"},
      {"\xc2\xa0\xdf\xbf\xef\xbf\xbf\xf4\x8f\xbf\xbf", "\xc2\xa0\xdf\xbf\xef\xbf\xbf\xf4\x8f\xbf\xbf"},
      // A byte that is not part of valid UTF-8.
      {"\x9b", "\\x9b"},
      {"A\x9b" "2J", "A\\x9b2J"},
      {"\xff\xfe", "\\xff\\xfe"},
      {"\xc3", "\\xc3"},                    // cut at the end
      {"\xc3(", "\\xc3("},                  // cut by an ASCII byte
      {"\xe2\x86", "\\xe2\\x86"},           // a three-byte sequence cut short
      {"\xc0\xaf\xc1\xbf", "\\xc0\\xaf\\xc1\\xbf"},  // overlong
      {"\xe0\x80\xaf", "\\xe0\\x80\\xaf"},  // overlong
      {"\xf0\x80\x80\xaf", "\\xf0\\x80\\x80\\xaf"},  // overlong
      {"\xed\xa0\x80", "\\xed\\xa0\\x80"},  // a surrogate
      {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},  // past U+10FFFF
      {"\xf5\x80", "\\xf5\\x80"},
      // C1 controls, valid UTF-8 that some terminals obey.
      {"\xc2\x9b" "2J", "\\xc2\\x9b2J"},
      {"\xc2\x80\xc2\x9f", "\\xc2\\x80\\xc2\\x9f"},
      // Bidirectional controls, which can make a name read as another: each
      // of the nine, and their neighbours, which stay.
      {"a\xe2\x80\xae" "b", "a\\xe2\\x80\\xaeb"},
      {"\xe2\x80\xaa\xe2\x80\xab\xe2\x80\xac\xe2\x80\xad",
       "\\xe2\\x80\\xaa\\xe2\\x80\\xab\\xe2\\x80\\xac\\xe2\\x80\\xad"},
      {"\xe2\x81\xa6\xe2\x81\xa7\xe2\x81\xa8\xe2\x81\xa9",
       "\\xe2\\x81\\xa6\\xe2\\x81\\xa7\\xe2\\x81\\xa8\\xe2\\x81\\xa9"},
      {"\xe2\x80\xa9\xe2\x80\xaf\xe2\x81\xa5\xe2\x81\xaa",
       "\xe2\x80\xa9\xe2\x80\xaf\xe2\x81\xa5\xe2\x81\xaa"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(shownName(c.name), c.shown) << c.shown;
  }
}

// Whatever the name, nothing a terminal obeys is left: no byte below 32,
// no 127, and no byte 128 to 159 outside a longer valid sequence.
TEST(ShownName, NoByteOfAnyPairIsLeftRaw) {
  for (int a = 0; a < 256; ++a) {
    for (int b = 0; b < 256; ++b) {
      const std::string name{static_cast<char>(a), static_cast<char>(b)};
      const std::string shown = shownName(name);
      for (std::size_t i = 0; i < shown.size(); ++i) {
        const auto c = static_cast<unsigned char>(shown[i]);
        ASSERT_FALSE(c < 32 || c == 127) << a << " " << b;
        if (c >= 0x80 && c < 0xa0) {
          ASSERT_GT(i, 0u) << a << " " << b;
          ASSERT_GE(static_cast<unsigned char>(shown[i - 1]), 0xc3) << a << " " << b;
        }
      }
    }
  }
}

}  // namespace
}  // namespace cardtag
