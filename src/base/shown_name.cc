#include "base/shown_name.h"

namespace cardtag {

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

void putHex(std::string& out, unsigned char b) {
  out += "\\x";
  out += kHexDigits[b >> 4];
  out += kHexDigits[b & 15];
}

void putOctal(std::string& out, unsigned char b) {
  out += '\\';
  out += static_cast<char>('0' + (b >> 6));
  out += static_cast<char>('0' + ((b >> 3) & 7));
  out += static_cast<char>('0' + (b & 7));
}

bool continuation(unsigned char b) { return (b & 0xc0) == 0x80; }

// The length of the valid UTF-8 sequence of two or more bytes at the start
// of `s` (whose first byte is 128 or above), or 0 when it is not one.
std::size_t sequenceLength(std::string_view s) {
  const auto at = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char lead = at(0);
  std::size_t length;
  unsigned char low = 0x80, high = 0xbf;  // the range of the second byte
  if (lead >= 0xc2 && lead <= 0xdf) {
    length = 2;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    length = 3;
    if (lead == 0xe0) low = 0xa0;   // overlong
    if (lead == 0xed) high = 0x9f;  // surrogates
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    length = 4;
    if (lead == 0xf0) low = 0x90;   // overlong
    if (lead == 0xf4) high = 0x8f;  // past U+10FFFF
  } else {
    return 0;
  }
  if (s.size() < length || at(1) < low || at(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (!continuation(at(i))) return 0;
  }
  return length;
}

// The embeddings, overrides and isolates, which reorder the text after
// them: three bytes each, E2 80 AA to AE and E2 81 A6 to A9.
bool isBidiControl(std::string_view s) {
  const auto at = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  if (at(0) != 0xe2) return false;
  return (at(1) == 0x80 && at(2) >= 0xaa && at(2) <= 0xae) ||
         (at(1) == 0x81 && at(2) >= 0xa6 && at(2) <= 0xa9);
}

}  // namespace

std::string shownName(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  while (!name.empty()) {
    const auto b = static_cast<unsigned char>(name[0]);
    std::size_t taken = 1;
    if (b < 32 || b == 127) {
      putOctal(out, b);
    } else if (b < 128) {
      out += name[0];
    } else if (const std::size_t n = sequenceLength(name); n == 0) {
      putHex(out, b);
    } else if ((b == 0xc2 && static_cast<unsigned char>(name[1]) < 0xa0) ||
               (n == 3 && isBidiControl(name))) {
      for (std::size_t i = 0; i < n; ++i) putHex(out, static_cast<unsigned char>(name[i]));
      taken = n;
    } else {
      out.append(name.substr(0, n));
      taken = n;
    }
    name.remove_prefix(taken);
  }
  return out;
}

}  // namespace cardtag
