#include "console/templates.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace cardtag {

namespace {

// The longest number, 2^64 - 1, has 20 digits: the room holds it and the
// usual number's 8-byte store.
constexpr std::size_t kLongestDecimal = 20;
static_assert(kDecimalRoom >= kLongestDecimal && kDecimalRoom >= sizeof(std::uint64_t));

// "00" to "99": counts are written two digits at a time.
constexpr std::array<char, 200> kDigitPairs = [] {
  std::array<char, 200> pairs{};
  for (int i = 0; i < 100; ++i) {
    pairs[2 * i] = static_cast<char>('0' + i / 10);
    pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

}  // namespace

char* writeDecimal(char* end, std::uint64_t n) {
  char* p = end;
  for (; n >= 10; n /= 100) {
    p -= 2;
    std::memcpy(p, &kDigitPairs[2 * (n % 100)], 2);
  }
  if (n > 0 || p == end) *--p = static_cast<char>('0' + n);
  return p;
}

char* putDecimal(char* out, std::uint64_t n) {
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

namespace {

void appendCount(LineText& out, std::uint64_t count) {
  constexpr std::uint64_t kSixDigits = 1000000;
  if (count < kSixDigits && out.size + 6 <= out.data.size()) {
    // The usual count: its six digits as three pairs, with no loop, then
    // its leading zeros (all but the last digit) blanked.
    char* field = out.data.data() + out.size;
    const auto small = static_cast<std::uint32_t>(count);  // cheaper to divide
    const std::uint32_t high = small / 10000, rest = small % 10000;
    std::memcpy(field, &kDigitPairs[2 * high], 2);
    std::memcpy(field + 2, &kDigitPairs[2 * (rest / 100)], 2);
    std::memcpy(field + 4, &kDigitPairs[2 * (rest % 100)], 2);
    for (int i = 0; i < 5 && field[i] == '0'; ++i) field[i] = ' ';
    out.size += 6;
    return;
  }
  // Filled from the right: six positions, or "%" and every digit.
  char text[24];
  char* p = writeDecimal(text + sizeof text, count);
  const std::size_t digits = static_cast<std::size_t>(text + sizeof text - p);
  if (digits > 6) {
    *--p = '%';
  } else {
    while (text + sizeof text - p < 6) *--p = ' ';
  }
  out.append(std::string_view(p, static_cast<std::size_t>(text + sizeof text - p)));
}

void appendTextField(LineText& out, std::string_view text) {
  constexpr std::size_t kWidth = kWarningCardWidth;
  if (text.size() >= kWidth) {  // the usual card: a copy of known size
    out.append(std::string_view(text.data(), kWidth));
    return;
  }
  const std::string_view shown = text.substr(0, std::min(text.size(), kWidth));
  out.append(shown);
  out.append(std::string_view("                  ", kWidth - shown.size()));
}

}  // namespace

LineText fillStatusLine(std::uint64_t lineCount, std::string_view cardColumns,
                        std::uint64_t errorCount) {
  LineText out;
  out.append("LINE: ");
  appendCount(out, lineCount);
  out.append("  CARD: ");
  out.append(cardColumns);
  out.append("   ERRS: ");
  appendCount(out, errorCount);
  return out;
}

LineText fillWarningLine(WarningKind kind, std::uint64_t lineCount, std::string_view card) {
  LineText out;
  constexpr std::string_view kNoMatch = "Warning No match: ", kMults = "Warning Mults   : ";
  out.append(kind == WarningKind::noMatch ? kNoMatch : kMults);
  appendCount(out, lineCount);
  out.append("  Card: ");
  appendTextField(out, card);
  out.append(" ...");
  return out;
}

}  // namespace cardtag
