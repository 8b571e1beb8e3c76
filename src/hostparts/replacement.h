// What both hosts' replacements (files.h: ReplacingFile) share: the name
// of the file written beside the file replaced, and the writing of it in
// pieces that a stop ends.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/failure_codes.h"
#include "host/stop_requests.h"

namespace cardtag {

// The name beside is ".LEARN.FND.cardtag-" and six letters or digits for
// LEARN.FND.  The dot in front hides it where a dot hides a name; the rest
// says whose file it is, so that one a process killed outright left behind
// is known and may be removed.  kBesideMark is what every such name holds
// between the replaced file's name and its own six characters.
inline constexpr std::string_view kBesideMark = ".cardtag-";

// The name beside `name` (the last part of the replaced file's path, in the
// host's characters), its six characters picked by `unique`: each host
// tries another `unique` while the name is taken.
template <class Char>
std::basic_string<Char> besideFileName(std::basic_string_view<Char> name, std::uint64_t unique) {
  static constexpr char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  // splitmix64's finish, so that neighbouring values share no character.
  unique = (unique ^ (unique >> 30)) * 0xbf58476d1ce4e5b9u;
  unique = (unique ^ (unique >> 27)) * 0x94d049bb133111ebu;
  unique ^= unique >> 31;
  std::basic_string<Char> beside(1, Char('.'));
  beside += name;
  for (const char ch : kBesideMark) beside += Char(ch);
  for (int i = 0; i < 6; ++i, unique /= 62) beside += Char(kDigits[unique % 62]);
  return beside;
}

// Hands all n bytes to `writePiece` (Failure(const char*, std::size_t)) a
// megabyte at a time, and answers kBreakPending instead of the next piece
// once a stop is pending, or the first failure of a piece.
template <class WritePiece>
Failure writeUnlessStopped(const char* data, std::size_t n, WritePiece writePiece) {
  constexpr std::size_t kPiece = 1 << 20;
  while (n > 0) {
    if (stopRequested()) return kBreakPending;
    const std::size_t piece = std::min(n, kPiece);
    if (const Failure f = writePiece(data, piece); f != kOk) return f;
    data += piece;
    n -= piece;
  }
  return kOk;
}

}  // namespace cardtag
