// How a screen cell's byte looks on a modern terminal.
//
// Cells hold bytes as the program printed them.  On the host every byte is
// shown as its code page 437 glyph in UTF-8, control bytes included
// (1 shows as ☺, 27 as ←), and 0 as a space.  So no card can move the
// terminal's cursor, clear it or slip an escape sequence into it.
#pragma once

#include <string_view>

namespace cardtag {

// The UTF-8 text of the glyph for byte b; never empty, never a control byte.
std::string_view cp437Glyph(unsigned char b);

// Whether byte b is its own glyph: the printable ASCII bytes, 32 to 126.
constexpr bool isOwnGlyph(unsigned char b) { return b >= 32 && b <= 126; }

}  // namespace cardtag
