// Cards, names and counts as the reports of cardtag-table show them.
//
// Cards and names are bytes in code page 437.  A JSON string must be valid
// UTF-8, so there each byte is decoded to its character: the control bytes
// 0 to 31 and 127 as \u00XX escapes (their own code points), the rest as
// the code page's characters.  For people, cards are shown as on the
// screen, where no byte can reach the terminal as a control character.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace cardtag {

// A card-type name or key (or a name of a names file) as the text reports
// and standard error show it: in double quotes, each byte above 127 as
// its code page 437 character, the rest as shownName() writes it (a
// control byte as a backslash and three octal digits, "\033"), and a
// double quote or a backslash inside after a backslash.
std::string quotedName(std::string_view name);

// Appends `text` as a JSON string, quotes included.
void appendJsonString(std::string& out, std::string_view text);

// Appends `text` as it is shown on the screen, without its trailing
// spaces: every byte its code page 437 glyph in UTF-8 (control bytes as
// pictures, 0 as a space).
void appendCardGlyphs(std::string& out, std::string_view text);

// A table number as the reports show it, with leading zeros to three
// digits ("007"), as the card tag shows it.
std::string tableNumber(int n);

// Appends a count right-aligned in 10 columns, then two spaces.
void appendCount(std::string& out, std::uint64_t count);

}  // namespace cardtag
