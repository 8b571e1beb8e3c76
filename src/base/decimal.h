// Numbers in decimal, written straight into a buffer: the screen's status
// line and standard error's warnings each write one for every line they
// show, so the usual number costs a few instructions and no loop.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace cardtag {

// The digits of the largest 64-bit number.
inline constexpr std::size_t kLongestDecimal = 20;

// "00" to "99", for writing two digits at a time.
inline constexpr std::array<char, 200> kDigitPairs = [] {
  std::array<char, 200> pairs{};
  for (int i = 0; i < 100; ++i) {
    pairs[2 * i] = static_cast<char>('0' + i / 10);
    pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

// Writes n in decimal, at most 20 digits, so that its last digit is at
// end[-1]; returns where its first digit is.
char* writeDecimal(char* end, std::uint64_t n);

// Writes n in decimal from `out` on and returns the end of its digits.  The
// kLongestDecimal bytes from `out` are its own: those after the last digit
// may be overwritten too (the usual number is stored as one 8-byte word,
// any other built in all of them).  A build without the vector path of the
// byte kernels (kernels/vector_path.h) runs the twin.
char* putDecimal(char* out, std::uint64_t n);

// The twin: the same digits, a pair at a time; writes nothing after them.
char* putDecimalPlain(char* out, std::uint64_t n);

}  // namespace cardtag
