#include "platform/line_buffer.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

#include "platform/cp437.h"

namespace cardtag {

namespace {

// True when none of the eight bytes of x is below 32, 127 or above: those
// are their own glyphs.  The word tests are the classic has-less-than and
// has-zero-byte ones, exact as yes-or-no answers.
bool wordPrintable(std::uint64_t x) {
  constexpr std::uint64_t kOnes = 0x0101010101010101u;
  constexpr std::uint64_t kHighs = 0x8080808080808080u;
  const std::uint64_t del = x ^ (0x7f * kOnes);
  return ((x | ((x - 0x20 * kOnes) & ~x) | ((del - kOnes) & ~del)) & kHighs) == 0;
}

bool eightPrintable(const char* p) {
  std::uint64_t x;
  std::memcpy(&x, p, sizeof x);
  return wordPrintable(x);
}

// Fewer than eight bytes, gathered into one word with no loop: two words
// of four that overlap, or the first, middle and last byte, which are all
// of them when there are fewer than four; spaces fill the rest.
bool fewPrintable(const char* p, std::size_t n) {
  if (n >= 4) {
    std::uint32_t first, last;
    std::memcpy(&first, p, sizeof first);
    std::memcpy(&last, p + n - 4, sizeof last);
    return wordPrintable(first | std::uint64_t{last} << 32);
  }
  if (n == 0) return true;
  const auto byte = [&](std::size_t i) { return std::uint64_t{static_cast<unsigned char>(p[i])}; };
  return wordPrintable(0x2020202020000000u | byte(0) | byte(n / 2) << 8 | byte(n - 1) << 16);
}

bool printable(char c) { return c >= 32 && c < 127; }

// True when every byte is its own glyph, tested 16 (else eight) at a time;
// the last piece may overlap the one before it.
bool allPrintable(std::string_view bytes) {
  const std::size_t n = bytes.size();
  const char* p = bytes.data();
#if defined(__SSE2__) || defined(_M_X64)
  if (n >= 16) {
    // Signed, the bytes above 127 are below 32 as well.
    const __m128i space = _mm_set1_epi8(' '), del = _mm_set1_epi8(127);
    const auto bad = [&](std::size_t i) {
      const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
      return _mm_movemask_epi8(_mm_or_si128(_mm_cmplt_epi8(x, space), _mm_cmpeq_epi8(x, del)));
    };
    for (std::size_t i = 0; i + 16 < n; i += 16) {
      if (bad(i) != 0) return false;
    }
    return bad(n - 16) == 0;
  }
#endif
  if (n < 8) return fewPrintable(p, n);
  for (std::size_t i = 0; i + 8 < n; i += 8) {
    if (!eightPrintable(p + i)) return false;
  }
  return eightPrintable(p + n - 8);
}

// Each byte as its glyph from `out` on, eight bytes at a time where they
// are their own glyphs, in room for the longest glyphs; returns the end.
char* putMixedGlyphs(char* out, std::string_view bytes) {
  const char* p = bytes.data();
  const char* const end = p + bytes.size();
  while (p != end) {
    if (end - p >= 8 && eightPrintable(p)) {
      std::memcpy(out, p, 8);
      p += 8;
      out += 8;
      continue;
    }
    const char c = *p++;
    if (printable(c)) {
      *out++ = c;
    } else {
      const std::string_view glyph = cp437Glyph(static_cast<unsigned char>(c));
      std::memcpy(out, glyph.data(), glyph.size());
      out += glyph.size();
    }
  }
  return out;
}

}  // namespace

void LineBuffer::grow(std::size_t n) {
  const std::size_t used = size();
  const std::size_t capacity = static_cast<std::size_t>(limit_ - data_.get());
  const std::size_t grown = std::max(used + n, 2 * capacity);
  std::unique_ptr<char[]> fresh(new char[grown]);
  if (used > 0) std::memcpy(fresh.get(), data_.get(), used);
  data_ = std::move(fresh);
  end_ = data_.get() + used;
  limit_ = data_.get() + grown;
}

void LineBuffer::appendGlyphs(std::string_view bytes) {
  char* const out = room(bytes.size() * kLongestGlyph);
  // The usual text is printable ASCII only and goes in one copy.
  if (allPrintable(bytes)) {
    copyText(out, bytes.data(), bytes.size());
    end_ = out + bytes.size();
  } else {
    end_ = putMixedGlyphs(out, bytes);
  }
}

void LineBuffer::appendGlyphsPadded(const char* text, std::size_t n) {
  char* const out = room(n * kLongestGlyph + kGlyphOverrun);
#if defined(__SSE2__) || defined(_M_X64)
  static_assert(kGlyphBlock == 16);
  // A byte is its own glyph when it lies less than 95 above the space,
  // unsigned: only the largest of those distances is tested, once.
  const __m128i space = _mm_set1_epi8(' ');
  __m128i largest = _mm_setzero_si128();
  for (std::size_t i = 0; i < n; i += 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
    largest = _mm_max_epu8(largest, _mm_sub_epi8(x, space));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), x);
  }
  const __m128i over = _mm_subs_epu8(largest, _mm_set1_epi8(126 - ' '));
  if (_mm_movemask_epi8(_mm_cmpeq_epi8(over, _mm_setzero_si128())) == 0xffff) {
    end_ = out + n;
    return;
  }
#else
  if (allPrintable(std::string_view(text, n))) {
    std::memcpy(out, text, n);
    end_ = out + n;
    return;
  }
#endif
  end_ = putMixedGlyphs(out, std::string_view(text, n));
}

}  // namespace cardtag
