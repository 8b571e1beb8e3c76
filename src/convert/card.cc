#include "convert/card.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "convert/short_copy.h"

namespace cardtag {

namespace {

constexpr std::uint64_t kSpaces = 0x2020202020202020u;

std::uint64_t load(const char* p, std::size_t size) {
  std::uint64_t word = 0;
  std::memcpy(&word, p, size);
  return word;
}

// The first eight bytes of the image of a line of n < 8 bytes, in one
// word, with no read past the line: pieces that overlap, like copyShort.
std::uint64_t shortWord(const char* p, std::size_t n) {
  if (n == 0) return kSpaces;
  std::uint64_t word;
  if (n >= 4) {
    word = load(p, 4) | load(p + n - 4, 4) << (8 * (n - 4));
  } else {
    word = load(p, 1) | load(p + n / 2, 1) << (8 * (n / 2)) | load(p + n - 1, 1) << (8 * (n - 1));
  }
  return word | kSpaces << (8 * n);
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
  } else if (n >= 16 || std::endian::native != std::endian::little) {
    copyShort<16>(text, line.data, n);
  } else {
    // Under 16 bytes: the first two words are put together in registers
    // and stored whole, each read later as the word it was stored as.
    std::uint64_t low, high;
    if (n >= 8) {
      low = load(line.data, 8);
      high = n == 8 ? kSpaces : shortWord(line.data + 8, n - 8);
    } else {
      low = shortWord(line.data, n);
      high = kSpaces;
    }
    std::memcpy(text, &low, 8);
    std::memcpy(text + 8, &high, 8);
  }
  return {text};
}

}  // namespace cardtag
