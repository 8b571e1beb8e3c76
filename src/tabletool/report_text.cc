/*
 * Turns code page 437 bytes and numbers into the text that the table reports print. Quoted names
 * and JSON strings escape control bytes, while card glyphs draw them as pictures. The append
 * functions add to the caller's string and leave what it already holds.
 */
#include "tabletool/report_text.h"

#include <cstdio>

#include "base/cp437.h"
#include "base/quoted_name.h"
#include "base/shown_name.h"

namespace cardtag {

std::string quotedName(std::string_view name) {
  std::string text;
  quoteName(
      name, [&](std::string_view part) { text += part; },
      [&](std::string_view run) {
        std::string glyphs;
        for (char ch : run) {
          const auto c = static_cast<unsigned char>(ch);
          if (c < 128) {
            glyphs += ch;
          } else {
            glyphs += cp437Glyph(c);
          }
        }
        text += shownName(glyphs);
      });
  return text;
}

void appendJsonString(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  for (char ch : text) {
    // Plain char may be signed: without the cast a byte above 127 would be negative, pass for a
    // control byte and index kHex out of range.
    const auto c = static_cast<unsigned char>(ch);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += ch;
    } else if (c < 32 || c == 127) {
      out += "\\u00";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else if (c < 128) {
      out += ch;
    } else {
      out += cp437Glyph(c);
    }
  }
  out += '"';
}

void appendCardGlyphs(std::string& out, std::string_view text) {
  // An empty text or one of spaces alone gives npos, and nothing is appended.
  const std::size_t end = text.find_last_not_of(' ');
  for (char ch : text.substr(0, end == std::string_view::npos ? 0 : end + 1)) {
    const auto c = static_cast<unsigned char>(ch);
    if (c >= 32 && c < 127) {
      out += ch;
    } else {
      out += cp437Glyph(c);
    }
  }
}

std::string tableNumber(int n) {
  char text[16];  // room for any int, so no build warns of a cut
  std::snprintf(text, sizeof text, "%03d", n);
  return text;
}

void appendCount(std::string& out, std::uint64_t count) {
  char text[24];
  std::snprintf(text, sizeof text, "%10llu  ", static_cast<unsigned long long>(count));
  out += text;
}

}  // namespace cardtag
