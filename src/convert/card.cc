#include "convert/card.h"

#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

#include "platform/short_copy.h"

namespace cardtag {

namespace {

constexpr std::size_t kHead = 16;
static_assert(kHead <= kRawLineReadable);

#if defined(__SSE2__) || defined(_M_X64)
// Read at 16 - n, the first half keeps bytes j < n of a 16-byte load and
// the second half (32 further on) puts spaces at the others.
alignas(64) constexpr unsigned char kCut[64] = {
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
    ' ',  ' ',  ' ',  ' ',  ' ',  ' ',  ' ',  ' ',  ' ',  ' ',  ' ',  ' ',  ' ',  ' ',  ' ',  ' ',
};
#endif

// The first 16 columns of the image of a line of n < 16 bytes.  The line's
// 16 bytes are read whole (RawLine leaves them readable) and cut in a
// register: no branch on n, and the columns are stored at once, so that
// the reads of them that follow come from one store.
void putShortHead(char* text, const char* data, std::size_t n) {
#if defined(__SSE2__) || defined(_M_X64)
  const unsigned char* cut = kCut + (kHead - n);
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data));
  const __m128i keep = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cut));
  const __m128i pad = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cut + 32));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(text), _mm_or_si128(_mm_and_si128(bytes, keep), pad));
#else
  std::memset(text, ' ', kHead);
  copyShort<kHead / 2>(text, data, n);
#endif
}

void putSpacesPastHead(char* text) { std::memset(text + kHead, ' ', kCardWidth - kHead); }

}  // namespace

CardImage fillCardImage(char* text, const RawLine& line) {
  // Short lines first, as most are.  Spaces go past the first 16 columns,
  // then the line over them: the first 16 columns are stored once, and last.
  const std::size_t n = line.kept;
  if (n < kHead) {
    putSpacesPastHead(text);
    putShortHead(text, line.data, n);
  } else if (n < 2 * kHead) {
    putSpacesPastHead(text);
    copyShort<kHead>(text, line.data, n);
  } else if (n < kCardWidth) {
    putSpacesPastHead(text);
    copyShort<64>(text, line.data, n);
  } else {
    std::memcpy(text, line.data, kCardWidth);
  }
  return {text};
}

}  // namespace cardtag
