#include "base/decimal.h"

#include <bit>
#include <cstring>

#include "kernels/vector_path.h"

namespace cardtag {

static_assert(kLongestDecimal >= sizeof(std::uint64_t), "the usual number is stored as one word");

char* writeDecimal(char* end, std::uint64_t n) {
  char* p = end;
  for (; n >= 10; n /= 100) {
    p -= 2;
    std::memcpy(p, &kDigitPairs[2 * (n % 100)], 2);
  }
  if (n > 0 || p == end) *--p = static_cast<char>('0' + n);
  return p;
}

char* putDecimalPlain(char* out, std::uint64_t n) {
  char digits[kLongestDecimal];
  const char* first = writeDecimal(digits + kLongestDecimal, n);
  const auto count = static_cast<std::size_t>(digits + kLongestDecimal - first);
  std::memcpy(out, first, count);
  return out + count;
}

char* putDecimal(char* out, std::uint64_t n) {
  if (!CARDTAG_VECTOR_KERNELS) return putDecimalPlain(out, n);
  if (n < 100000000 && std::endian::native == std::endian::little) {
    // The usual number: its eight digits worked out side by side in one
    // word (two groups of four, then pairs, then digits, each a lane of the
    // word that the multiplications cannot spill out of), its leading zeros
    // shifted out, and stored at once.
    const auto v = static_cast<std::uint32_t>(n);
    const std::uint64_t groups = v / 10000 | std::uint64_t{v % 10000} << 32;
    const std::uint64_t hundreds = (groups * 5243 >> 19) & 0x0000007f0000007fu;
    const std::uint64_t pairs = hundreds | (groups - hundreds * 100) << 16;
    const std::uint64_t tens = (pairs * 103 >> 10) & 0x000f000f000f000fu;
    const std::uint64_t digits = tens | (pairs - tens * 10) << 8;
    // Its leading zeros are the zero bytes at the low end; the last digit
    // always shows.
    const int zeroBits = std::countr_zero(digits | std::uint64_t{1} << 56) & ~7;
    const std::uint64_t shown = (digits + 0x3030303030303030u) >> zeroBits;
    std::memcpy(out, &shown, sizeof shown);
    return out + 8 - zeroBits / 8;
  }
  // Written from the far end of its 20 bytes, then moved to their start.
  const char* first = writeDecimal(out + kLongestDecimal, n);
  const auto count = static_cast<std::size_t>(out + kLongestDecimal - first);
  std::memmove(out, first, count);
  return out + count;
}

}  // namespace cardtag
