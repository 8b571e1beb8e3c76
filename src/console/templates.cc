#include "console/templates.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace cardtag {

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
