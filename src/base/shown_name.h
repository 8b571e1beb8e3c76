// A file name as both tools write it to standard error.
//
// Names come from the command line, PATH and the file system, and may hold
// any byte; written raw, one could move a terminal's cursor, clear it or
// set its title.  Standard error is read as UTF-8 on every host.
#pragma once

#include <string>
#include <string_view>

namespace cardtag {

// `name` with every byte that could drive a terminal written as an escape,
// and every other byte as it is:
//   - a byte below 32, and 127, as a backslash and three octal digits
//     ("\033" for ESC, "\007" for BEL, "\177" for DEL);
//   - a byte that is not part of valid UTF-8 (a stray continuation byte,
//     a cut or overlong sequence, a surrogate, past U+10FFFF), and each
//     byte of a C1 control character (U+0080 to U+009F, which some
//     terminals obey as ESC and a letter), as "\x" and two lowercase hex
//     digits ("\x9b");
//   - each byte of a bidirectional control (U+202A to U+202E, U+2066 to
//     U+2069), which a terminal that orders text by direction obeys, so
//     that a name could read as another ("\xe2\x80\xae"), in the same way.
// Valid UTF-8 otherwise stays as it is, so names in any script stay
// readable; a backslash stays as it is (it separates DOS folders).
std::string shownName(std::string_view name);

}  // namespace cardtag
