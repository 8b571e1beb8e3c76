// Text between the program's bytes and the UTF-16 of Windows' wide API.
//
// cardtag reads names in the console's OEM code page, as the console
// programs of DOS did, so a name typed at the console means the same file
// it meant there; the wide-character API then opens it whatever the
// system's ANSI code page is.  Every conversion between the two is exact or
// refused: a character the code page cannot hold is never swapped for a
// look-alike, which would name another file.  The table tool, and standard
// error, use UTF-8, which holds every name.
#pragma once

#include <string>
#include <string_view>

namespace cardtag {

// The byte that stands for a character the OEM code page cannot hold: "?",
// which no DOS name may hold, so the name it is in is refused (code 64)
// and a PATH entry holding it is passed over.
inline constexpr char kNoOemByte = '?';

// Each character in the OEM code page, or kNoOemByte where it has none
// that converts back to the same character.
std::string oemFromWide(std::wstring_view wide);
// False when the bytes are not text in the OEM code page (a broken
// double-byte sequence), or do not convert back to themselves.
bool wideFromOem(std::string_view bytes, std::wstring& wide);

std::wstring wideFromUtf8(std::string_view text);
std::string utf8FromWide(std::wstring_view wide);
// OEM bytes as UTF-8, for standard error; a byte that is no text stays "?".
std::string utf8FromOem(std::string_view bytes);

// A console shows the text written to it in its own code page: UTF-8
// bytes would come out as other glyphs.  Text for a console is written as
// wide characters instead, the same glyphs the live screen shows; a file or
// pipe gets the UTF-8 bytes.  Every text handed over is whole characters.
bool isConsoleOutput(void* handle);
// False, with GetLastError() set, when the console refused.
bool writeConsoleText(void* handle, std::string_view utf8);
// How many texts writeConsoleText has written in this process: what was
// written since a moment is told by the count changing.
unsigned long consoleTextsWritten();

// The system's own words for a system error code, in UTF-8.
std::string windowsErrorText(unsigned long code);

}  // namespace cardtag
