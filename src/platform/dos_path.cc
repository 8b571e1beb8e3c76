/*
 * Takes DOS-style names apart and compares them, byte by byte and without touching the file
 * system. splitDrive() has to run before checkNameBytes(), which refuses every colon, the drive's
 * included.
 */
#include "platform/dos_path.h"

namespace cardtag {

namespace {

bool badNameByte(unsigned char c) {
  switch (c) {
    case '*':
    case '?':
    case '<':
    case '>':
    case '|':
    case '"':
    case ':':
      return true;
    default:
      return c < 32;
  }
}

unsigned char lowerAscii(unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; }

}  // namespace

Failure splitDrive(std::string_view name, char& drive, std::string_view& rest) {
  if (name.empty()) return kBadFileName;
  drive = 0;
  rest = name;
  // A lone ":" passes here as a name without a drive and is refused by checkNameBytes().
  if (name.size() < 2 || name[1] != ':') return kOk;
  const unsigned char letter = lowerAscii(static_cast<unsigned char>(name[0]));
  if (letter < 'a' || letter > 'z') return kBadFileName;
  // Drives are reported in upper case: "c:x" gives 'C' and "x", while "1:x" was refused above.
  drive = static_cast<char>(letter - 32);
  rest.remove_prefix(2);
  return kOk;
}

Failure checkNameBytes(std::string_view rest) {
  for (char ch : rest) {
    if (badNameByte(static_cast<unsigned char>(ch))) return kBadFileName;
  }
  return kOk;
}

bool sameNameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lowerAscii(static_cast<unsigned char>(a[i])) !=
        lowerAscii(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

}  // namespace cardtag
