#include "console/templates.h"

#include <algorithm>

namespace cardtag {

namespace {

void appendCount(LineText& out, std::uint64_t count) {
  char digits[20];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + count % 10);
    count /= 10;
  } while (count != 0);
  if (n > 6) {
    out.append("%");
  } else {
    for (int pad = n; pad < 6; ++pad) out.append(" ");
  }
  while (n > 0) out.append(std::string_view(&digits[--n], 1));
}

void appendTextField(LineText& out, std::string_view text) {
  constexpr std::size_t kWidth = 18;
  const std::string_view shown = text.substr(0, std::min(text.size(), kWidth));
  out.append(shown);
  for (std::size_t i = shown.size(); i < kWidth; ++i) out.append(" ");
}

}  // namespace

void LineText::append(std::string_view text) {
  const std::size_t n = std::min(text.size(), data.size() - size);
  std::copy_n(text.data(), n, data.data() + size);
  size += n;
}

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
  out.append(kind == WarningKind::noMatch ? "Warning No match: " : "Warning Mults   : ");
  appendCount(out, lineCount);
  out.append("  Card: ");
  appendTextField(out, card);
  out.append(" ...");
  return out;
}

}  // namespace cardtag
