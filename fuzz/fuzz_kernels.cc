// The byte kernels against their plain twins, and the twins against the
// plainest reading of what they promise, on arbitrary bytes: every start
// and length, stop bytes in the bytes a kernel reads past its range, and
// lines of every length below 16.
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "base/decimal.h"
#include "kernels/byte_kernels.h"

namespace {

using namespace cardtag;

template <LineStop stop>
void checkLineEnd(const std::string& bytes, std::size_t from, std::size_t to) {
  const char* data = bytes.data();
  std::size_t expected = to;
  for (std::size_t p = from; p < to; ++p) {
    if (data[p] == '\r' ||
        (stop == LineStop::control && static_cast<unsigned char>(data[p]) <= 26)) {
      expected = p;
      break;
    }
  }
  if (plain_kernels::findLineEnd<stop>(data, from, to) != expected) std::abort();
  const std::size_t fast = findLineEnd<stop>(data, from, to);
  if ((fast < to ? fast : to) != expected) std::abort();
  if (fast > to && (fast >= to + kLineEndSearchOverrun || !isLineStop(stop, data[fast])))
    std::abort();
}

void checkShortHead(const char* data, std::size_t n) {
  char fast[kShortHeadWidth], plain[kShortHeadWidth], expected[kShortHeadWidth];
  for (std::size_t i = 0; i < kShortHeadWidth; ++i) expected[i] = i < n ? data[i] : ' ';
  putShortHead(fast, data, n);
  plain_kernels::putShortHead(plain, data, n);
  if (std::memcmp(fast, expected, sizeof fast) != 0) std::abort();
  if (std::memcmp(plain, expected, sizeof plain) != 0) std::abort();
}

void checkGlyphs(std::string_view bytes) {
  bool expected = true;
  for (char c : bytes) expected = expected && c >= 32 && c <= 126;
  if (allOwnGlyphs(bytes) != expected || plain_kernels::allOwnGlyphs(bytes) != expected)
    std::abort();

  // The copy reads the bytes up to the next multiple of 16, which must be
  // glyphs: spaces, as past a card's shown columns.
  const std::size_t n = bytes.size();
  std::string text(bytes);
  text.resize(n + kGlyphCopyOverrun, ' ');
  std::string fast(n + kGlyphCopyOverrun, '\x01'), plain(fast);
  if (copyOwnGlyphs(fast.data(), text.data(), n) != expected) std::abort();
  if (plain_kernels::copyOwnGlyphs(plain.data(), text.data(), n) != expected) std::abort();
  if (expected && (fast.compare(0, n, bytes) != 0 || plain.compare(0, n, bytes) != 0)) std::abort();

  // Past the bytes a control byte: the copy may refuse what the twin takes,
  // but never takes what the twin refuses, and what it takes is copied.
  if (n % 16 != 0) {
    text[n] = '\x01';
    fast.assign(n + kGlyphCopyOverrun, '\x01');
    const bool took = copyOwnGlyphs(fast.data(), text.data(), n);
    if (took && (!expected || fast.compare(0, n, bytes) != 0)) std::abort();
  }
}

void checkBeginning(const char* data, std::size_t n) {
  for (const bool cut : {false, true}) {
    const SpaceCut spaceCut = cut ? SpaceCut::atFirstSpace : SpaceCut::none;
    std::size_t length = n;
    for (std::size_t i = 0; cut && i < n; ++i) {
      if (data[i] == ' ') {
        length = i + 1;
        break;
      }
    }
    unsigned char bytes[kBeginningRead] = {};
    std::memcpy(bytes, data, length);
    std::uint64_t low, high;
    std::memcpy(&low, bytes, sizeof low);
    std::memcpy(&high, bytes + sizeof low, sizeof high);
    for (const Beginning& b :
         {loadBeginning(data, n, spaceCut), plain_kernels::loadBeginning(data, n, spaceCut)}) {
      if (b.length != length || b.low != low || b.high != high) std::abort();
    }
  }
}

// Where the runs of spaces and NULs end, against the plainest reading.
void checkRuns(std::string_view bytes) {
  const bool spaces = bytes.find_first_not_of(' ') == std::string_view::npos;
  if (allSpaces(bytes) != spaces || plain_kernels::allSpaces(bytes) != spaces) std::abort();
  const std::size_t end = std::min(bytes.find_first_not_of('\0'), bytes.size());
  if (skipNuls(bytes.data(), 0, bytes.size()) != end) std::abort();
  if (plain_kernels::skipNuls(bytes.data(), 0, bytes.size()) != end) std::abort();
}

// The digits against to_chars; the twin writes nothing after them.
void checkDecimal(std::uint64_t n) {
  char expected[kLongestDecimal];
  const std::size_t count = static_cast<std::size_t>(
      std::to_chars(expected, expected + sizeof expected, n).ptr - expected);
  char fast[kLongestDecimal + 1], plain[kLongestDecimal + 1];
  std::memset(plain, 'x', sizeof plain);
  if (putDecimal(fast, n) != fast + count || std::memcmp(fast, expected, count) != 0) std::abort();
  if (putDecimalPlain(plain, n) != plain + count || std::memcmp(plain, expected, count) != 0)
    std::abort();
  for (std::size_t i = count; i < sizeof plain; ++i) {
    if (plain[i] != 'x') std::abort();
  }
}

}  // namespace

void checkNameMarks(const char* data) {
  std::uint32_t expected = 0;
  for (std::size_t i = 0; i < kNameMarksRead; ++i) {
    if (data[i] == '\0') expected |= 1u << i;
    if (data[i] == '_') expected |= 1u << (16 + i);
  }
  if (nameMarks(data) != expected || plain_kernels::nameMarks(data) != expected) std::abort();
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::size_t cut = data[0] % 64, skip = data[1] % 64;
  std::string bytes(reinterpret_cast<const char*>(data) + 2, size - 2);
  const std::size_t to = bytes.size() > cut ? bytes.size() - cut : 0;
  const std::size_t from = skip < to ? skip : to;
  // What follows the range is readable and may hold stop bytes.
  bytes.resize(bytes.size() + kLineEndSearchOverrun, '\r');
  checkLineEnd<LineStop::carriageReturn>(bytes, from, to);
  checkLineEnd<LineStop::control>(bytes, from, to);

  const std::string_view range(bytes.data() + from, to - from);
  checkShortHead(range.data(), range.size() % kShortHeadWidth);
  checkGlyphs(range);
  for (std::size_t n = 0; n < 20 && n <= range.size(); ++n) checkGlyphs(range.substr(0, n));
  // The beginning reads 16 bytes, which the overrun past the range holds.
  checkBeginning(range.data(), range.size() % (kBeginningRead + 1));
  checkRuns(range);
  // The marks read 16 bytes too.
  checkNameMarks(range.data());
  // A run of spaces or NULs with the odd other byte, so that the runs'
  // ends are met at every offset.
  for (const char fill : {' ', '\0'}) {
    std::string run(range.size(), fill);
    if (!run.empty() && cut % 3 == 0) run[skip % run.size()] = 'x';
    checkRuns(run);
  }
  std::uint64_t number = 0;
  std::memcpy(&number, data, size < sizeof number ? size : sizeof number);
  checkDecimal(number >> (cut % 64));
  return 0;
}
