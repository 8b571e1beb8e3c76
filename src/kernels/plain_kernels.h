// The plain twins of the byte kernels (byte_kernels.h, which includes this
// file after the terms it uses): the same answers a byte or a word at a
// time, touching nothing outside the range each is given.  What a build
// without the vector path runs, and what the fuzz target holds the vector
// path to.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "kernels/short_copy.h"

namespace cardtag::plain_kernels {

// The first position in [from, to) that holds a stop byte, or `to`.
template <LineStop stop>
inline std::size_t findLineEnd(const char* data, std::size_t from, std::size_t to) {
  if constexpr (stop == LineStop::carriageReturn) {
    const void* found = std::memchr(data + from, '\r', to - from);
    return found ? static_cast<std::size_t>(static_cast<const char*>(found) - data) : to;
  } else {
    for (std::size_t p = from; p < to; ++p) {
      if (isLineStop(stop, data[p])) return p;
    }
    return to;
  }
}

// Reads only data[0, n).
inline void putShortHead(char* text, const char* data, std::size_t n) {
  std::memset(text, ' ', kShortHeadWidth);
  copyShort<kShortHeadWidth / 2>(text, data, n);
}

// Reads only data[0, n).
inline Beginning loadBeginning(const char* data, std::size_t n, SpaceCut cut) {
  assert(n <= kBeginningRead);
  Beginning b{0, 0, n};
  const bool atSpace = cut == SpaceCut::atFirstSpace;
  if (const void* space = atSpace ? std::memchr(data, ' ', n) : nullptr; space != nullptr)
    b.length = static_cast<std::size_t>(static_cast<const char*>(space) - data) + 1;
  unsigned char bytes[kBeginningRead] = {};
  std::memcpy(bytes, data, b.length);
  std::memcpy(&b.low, bytes, sizeof b.low);
  std::memcpy(&b.high, bytes + sizeof b.low, sizeof b.high);
  return b;
}

// Byte by byte.
inline bool allSpaces(std::string_view bytes) {
  for (const char c : bytes) {
    if (c != ' ') return false;
  }
  return true;
}

// Byte by byte.
inline std::size_t skipNuls(const char* data, std::size_t from, std::size_t to) {
  while (from < to && data[from] == '\0') ++from;
  return from;
}

// Fewer than eight bytes, gathered into one word with no loop: two words
// of four that overlap, or the first, middle and last byte, which are all
// of them when there are fewer than four; spaces fill the rest.
inline bool fewOwnGlyphs(const char* p, std::size_t n) {
  if (n >= 4) {
    std::uint32_t first, last;
    std::memcpy(&first, p, sizeof first);
    std::memcpy(&last, p + n - 4, sizeof last);
    return wordOwnGlyphs(first | std::uint64_t{last} << 32);
  }
  if (n == 0) return true;
  const auto byte = [&](std::size_t i) { return std::uint64_t{static_cast<unsigned char>(p[i])}; };
  return wordOwnGlyphs(0x2020202020000000u | byte(0) | byte(n / 2) << 8 | byte(n - 1) << 16);
}

// Eight bytes at a time, the last eight overlapping the ones before; reads
// nothing outside the bytes.
inline bool allOwnGlyphs(std::string_view bytes) {
  const std::size_t n = bytes.size();
  const char* p = bytes.data();
  if (n < 8) return fewOwnGlyphs(p, n);
  for (std::size_t i = 0; i + 8 < n; i += 8) {
    if (!eightOwnGlyphs(p + i)) return false;
  }
  return eightOwnGlyphs(p + n - 8);
}

// Tests and copies text[0, n) only.
inline bool copyOwnGlyphs(char* out, const char* text, std::size_t n) {
  if (!allOwnGlyphs(std::string_view(text, n))) return false;
  std::memcpy(out, text, n);
  return true;
}

// Byte by byte.
inline std::uint32_t nameMarks(const char* data) {
  std::uint32_t marks = 0;
  for (std::size_t i = 0; i < kNameMarksRead; ++i) {
    if (data[i] == '\0') marks |= 1u << i;
    if (data[i] == '_') marks |= 1u << (16 + i);
  }
  return marks;
}

}  // namespace cardtag::plain_kernels
