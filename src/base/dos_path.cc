/*
 * Takes a DOS file name apart and refuses one that cannot name a file, by its bytes alone and
 * without asking the host. splitDrive() comes first, because checkNameBytes() refuses every colon,
 * a drive's included. namesDosDevice() drops a drive itself, so it takes whole names too.
 */
#include "base/dos_path.h"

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

// Bytes of 128 and above pass unchanged, so only A to Z lose their case.
unsigned char lowerAscii(unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; }

}  // namespace

Failure splitDrive(std::string_view name, char& drive, std::string_view& rest) {
  if (name.empty()) return kBadFileName;
  drive = 0;
  rest = name;
  if (name.size() < 2 || name[1] != ':') return kOk;
  const unsigned char letter = lowerAscii(static_cast<unsigned char>(name[0]));
  if (letter < 'a' || letter > 'z') return kBadFileName;
  // 32 below the lower-case letter is its capital: "c:X" gives 'c' (99), then 'C' (67), and leaves
  // "X".
  drive = static_cast<char>(letter - 32);
  rest.remove_prefix(2);
  return kOk;
}

Failure checkNameBytes(std::string_view rest) {
  for (char ch : rest) {
    if (badNameByte(static_cast<unsigned char>(ch))) return kBadFileName;
  }
  return namesDosDevice(rest) ? kBadFileName : kOk;
}

bool namesDosDevice(std::string_view name) {
  if (const std::size_t slash = name.find_last_of("\\/"); slash != std::string_view::npos)
    name.remove_prefix(slash + 1);
  else if (name.size() >= 2 && name[1] == ':')
    name.remove_prefix(2);
  // The drive must be gone by now, or "C:NUL" would be cut to "C". "NUL  .LRN" becomes "NUL  ",
  // then "NUL".
  name = name.substr(0, name.find_first_of(".:"));
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  for (const std::string_view device : {"CON", "PRN", "AUX", "NUL"}) {
    if (sameNameIgnoringCase(name, device)) return true;
  }
  // Exactly four characters, so COM10 and COM0 are ordinary names.
  if (name.size() != 4 || name[3] < '1' || name[3] > '9') return false;
  return sameNameIgnoringCase(name.substr(0, 3), "COM") ||
         sameNameIgnoringCase(name.substr(0, 3), "LPT");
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
