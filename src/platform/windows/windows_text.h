// Text between the program's bytes and the UTF-16 of Windows' wide API.
//
// The program reads names in the console's OEM code page, as the console
// programs of DOS did, so a name typed at the console means the same file
// it meant there; the wide-character API then opens it whatever the
// system's ANSI code page is.
#pragma once

#include <string>
#include <string_view>

namespace cardtag {

std::wstring wideFromOem(std::string_view bytes);
std::string oemFromWide(std::wstring_view wide);
std::wstring wideFromUtf8(std::string_view text);

// The system's own words for a system error code, for the table tool.
std::string windowsErrorText(unsigned long code);

}  // namespace cardtag
