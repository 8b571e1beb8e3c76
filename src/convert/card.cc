#include "convert/card.h"

#include <cstring>

namespace cardtag {

namespace {

// Copies n bytes, n < size * 2, as two copies of `size` bytes that overlap
// (n >= size), or else the same way with half the size: copies of known size
// are a few instructions inline, where a call of memcpy, or a loop, costs
// more than a short card.
template <std::size_t size>
void copyShort(char* to, const char* from, std::size_t n) {
  if (n >= size) {
    std::memcpy(to, from, size);
    std::memcpy(to + n - size, from + n - size, size);
  } else if constexpr (size > 1) {
    copyShort<size / 2>(to, from, n);
  }
}

}  // namespace

CardImage fillCardImage(char* text, const RawLine& line) {
  const std::size_t n = line.kept;
  if (n >= kCardWidth) {
    std::memcpy(text, line.data, kCardWidth);
    return {text};
  }
  // Most lines are shorter than the image: spaces first, then the line.
  std::memset(text, ' ', kCardWidth);
  if (n >= 32) {
    std::memcpy(text, line.data, n);
  } else {
    copyShort<16>(text, line.data, n);
  }
  return {text};
}

}  // namespace cardtag
