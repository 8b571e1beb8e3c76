// Copies of a few bytes whose count is known only at run time.
//
// A call of memcpy costs more than a short text: the count is cut down to
// two copies of a known size that overlap, which compile to a few moves.
#pragma once

#include <cstddef>
#include <cstring>

namespace cardtag {

// Copies n bytes, n < size * 2, as two copies of `size` bytes that overlap
// (n >= size), or else the same way with half the size.  Reads and writes
// nothing outside the n bytes.  The copy at the start goes last, so that the
// first bytes come from one store: a read of them that spans two fresh
// stores would wait for both.
template <std::size_t size>
inline void copyShort(char* to, const char* from, std::size_t n) {
  if (n >= size) {
    std::memcpy(to + n - size, from + n - size, size);
    std::memcpy(to, from, size);
  } else if constexpr (size > 1) {
    copyShort<size / 2>(to, from, n);
  }
}

// Any n: the short ones as above, the others by memcpy.
inline void copyText(char* to, const char* from, std::size_t n) {
  if (n < 64) {
    copyShort<32>(to, from, n);
  } else {
    std::memcpy(to, from, n);
  }
}

}  // namespace cardtag
