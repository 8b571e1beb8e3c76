#include "tabletool/report_text.h"

#include <cstdio>

#include "base/cp437.h"
#include "base/shown_name.h"

namespace cardtag {

std::string quotedName(std::string_view name) {
  std::string text;
  for (char ch : name) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '"' || c == '\\') text += '\\';
    if (c < 128) {
      text += ch;
    } else {
      text += cp437Glyph(c);
    }
  }
  return "\"" + shownName(text) + "\"";
}

void appendJsonString(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  for (char ch : text) {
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

void appendCount(std::string& out, std::uint64_t count) {
  char text[24];
  std::snprintf(text, sizeof text, "%10llu  ", static_cast<unsigned long long>(count));
  out += text;
}

}  // namespace cardtag
