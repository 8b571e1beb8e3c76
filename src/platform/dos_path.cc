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

Failure dosToHostPath(std::string_view name, std::string& hostPath) {
  if (name.empty()) return kBadFileName;
  if (name.size() >= 2 && name[1] == ':') {
    const unsigned char drive = lowerAscii(static_cast<unsigned char>(name[0]));
    if (drive < 'a' || drive > 'z') return kBadFileName;
    if (drive != 'c') return kDeviceUnavailable;
    name.remove_prefix(2);
    if (name.empty()) name = ".";
  }
  hostPath.clear();
  for (char ch : name) {
    const auto c = static_cast<unsigned char>(ch);
    if (badNameByte(c)) return kBadFileName;
    hostPath += c == '\\' ? '/' : ch;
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
