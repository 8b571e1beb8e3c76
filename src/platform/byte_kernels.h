// The byte kernels of the per-line path, each beside its plain twin.
//
// A kernel is cheap because it works 16 bytes at a time and reads (some
// also write) a few bytes past the range it is given, with no branch on the
// range's length; how many is the named constant beside it, and the
// buffers that feed it are sized by that constant.  Each twin does the
// same work a byte or a word at a time and touches nothing outside its
// range: it is what a build without the vector path runs (vector_path.h),
// and fuzz/fuzz_kernels.cc checks every kernel against it.
#pragma once

#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "platform/short_copy.h"
#include "platform/vector_path.h"

namespace cardtag {

// ---------------------------------------------------------------------------
// The line-end search.

// What a line-end search stops at: a carriage return, or any of the
// vertical-space controls, line feed to carriage return (LF, VT, FF, CR),
// one range that a vector compares at the cost of one byte value.
enum class LineStop { carriageReturn, verticalSpace };

// Bytes past `to` that findLineEnd may read (and ignore).
inline constexpr std::size_t kLineEndSearchOverrun = 31;

constexpr bool isLineStop(LineStop stop, char c) {
  return stop == LineStop::carriageReturn ? c == '\r' : c >= '\n' && c <= '\r';
}

// The twin: the first position in [from, to) that holds a stop byte, or
// `to`.  Reads nothing outside [from, to).
template <LineStop stop>
inline std::size_t findLineEndPlain(const char* data, std::size_t from, std::size_t to) {
  if constexpr (stop == LineStop::carriageReturn) {
    const void* found = std::memchr(data + from, '\r', to - from);
    return found ? static_cast<std::size_t>(static_cast<const char*>(found) - data) : to;
  } else {
    for (std::size_t p = from; p < to; ++p) {
      if (isLineStop(stop, data[p])) return p;
    }
    return to;
  }
}

// Pre: from <= to, and data[to, to + kLineEndSearchOverrun) is readable.
// Post: the twin's answer when it is below `to`; otherwise `to` or a
// position after it (below to + kLineEndSearchOverrun) that holds a stop
// byte.  So min(answer, to) is always the twin's answer.  Lines are short:
// a call of memchr costs more than the search, so 32 bytes are compared at
// a time inline.
template <LineStop stop>
inline std::size_t findLineEnd(const char* data, std::size_t from, std::size_t to) {
  assert(from <= to);
#if CARDTAG_VECTOR_KERNELS
  // For the range, the bytes are moved so that LF to CR become the four
  // largest signed values, which one compare then finds.
  constexpr char kShift = 0x7f - '\r';
  const __m128i match = _mm_set1_epi8(stop == LineStop::carriageReturn ? '\r' : kShift);
  const __m128i below = _mm_set1_epi8(static_cast<char>('\n' + kShift - 1));
  const auto stops = [&](const __m128i* at) {
    const __m128i x = _mm_loadu_si128(at);
    if constexpr (stop == LineStop::carriageReturn) {
      return static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, match)));
    } else {
      const __m128i moved = _mm_add_epi8(x, match);
      return static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpgt_epi8(moved, below)));
    }
  };
  for (std::size_t p = from; p < to; p += 32) {
    const auto* at = reinterpret_cast<const __m128i*>(data + p);
    if (const std::uint32_t mask = stops(at) | stops(at + 1) << 16; mask != 0) {
      return p + static_cast<std::size_t>(std::countr_zero(mask));
    }
  }
  return to;
#else
  return findLineEndPlain<stop>(data, from, to);
#endif
}

// ---------------------------------------------------------------------------
// The short line's head: the first 16 columns of the card image of a line
// shorter than that.

// Bytes at `data` that putShortHead reads, and at `text` that it stores,
// whatever the line's length.
inline constexpr std::size_t kShortHeadWidth = 16;

// The twin: reads only data[0, n).
inline void putShortHeadPlain(char* text, const char* data, std::size_t n) {
  std::memset(text, ' ', kShortHeadWidth);
  copyShort<kShortHeadWidth / 2>(text, data, n);
}

#if CARDTAG_VECTOR_KERNELS
namespace kernel_detail {
// Read at 16 - n, the first half keeps bytes j < n of a 16-byte load and
// the second half (32 further on) puts spaces at the others.  Also the
// cut of a key beginning.
alignas(64) inline constexpr unsigned char kCut[64] = {
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
    ' ',  ' ',  ' ',  ' ',  ' ',  ' ',  ' ',  ' ',  ' ',  ' ',  ' ',  ' ',  ' ',  ' ',  ' ',  ' ',
};
}  // namespace kernel_detail
#endif

// Pre: n < kShortHeadWidth; data[0, kShortHeadWidth) readable (the bytes
// past n may be anything); text[0, kShortHeadWidth) writable.
// Post: text[0, kShortHeadWidth) is data[0, n) and then spaces, as the
// twin leaves it.  The 16 bytes are read whole and cut in a register: no
// branch on n, and the columns are stored at once, so that the reads of
// them that follow come from one store.
inline void putShortHead(char* text, const char* data, std::size_t n) {
  assert(n < kShortHeadWidth);
#if CARDTAG_VECTOR_KERNELS
  const unsigned char* cut = kernel_detail::kCut + (kShortHeadWidth - n);
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data));
  const __m128i keep = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cut));
  const __m128i pad = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cut + 32));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(text), _mm_or_si128(_mm_and_si128(bytes, keep), pad));
#else
  putShortHeadPlain(text, data, n);
#endif
}

// ---------------------------------------------------------------------------
// A key beginning: a line's first characters as two words, the bytes past
// them zero, for the remembered key scans (convert/key_memo.h).

// Bytes at `data` that loadBeginning reads, whatever the beginning's length.
inline constexpr std::size_t kBeginningRead = 16;
static_assert(kBeginningRead == kShortHeadWidth, "the cut is the short head's");

struct Beginning {
  std::uint64_t low, high;  // bytes 0 to 7 and 8 to 15, in memory order
  std::size_t length;
};

// The twin: data[0, n) cut after its first space when `cutAtSpace` (all
// of it when it holds none); reads only data[0, n).
inline Beginning loadBeginningPlain(const char* data, std::size_t n, bool cutAtSpace) {
  assert(n <= kBeginningRead);
  Beginning b{0, 0, n};
  if (const void* space = cutAtSpace ? std::memchr(data, ' ', n) : nullptr; space != nullptr)
    b.length = static_cast<std::size_t>(static_cast<const char*>(space) - data) + 1;
  unsigned char bytes[kBeginningRead] = {};
  std::memcpy(bytes, data, b.length);
  std::memcpy(&b.low, bytes, sizeof b.low);
  std::memcpy(&b.high, bytes + sizeof b.low, sizeof b.high);
  return b;
}

// Pre: n <= kBeginningRead, data[0, kBeginningRead) readable (the bytes
// past n may be anything).
// Post: the twin's answer.  The 16 bytes are read whole, the first space
// found and the rest cut in a register: no branch on n.
inline Beginning loadBeginning(const char* data, std::size_t n, bool cutAtSpace) {
  assert(n <= kBeginningRead);
#if CARDTAG_VECTOR_KERNELS
  const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data));
  const auto spaces = static_cast<std::uint32_t>(
                          _mm_movemask_epi8(_mm_cmpeq_epi8(x, _mm_set1_epi8(' ')))) &
                      (cutAtSpace ? 0xffffu : 0u);
  // A space at p ends the beginning at p + 1, and n ends it in any case.
  const auto length = static_cast<std::size_t>(std::countr_zero(spaces << 1 | 1u << n));
  const __m128i keep = _mm_loadu_si128(
      reinterpret_cast<const __m128i*>(kernel_detail::kCut + (kBeginningRead - length)));
  alignas(16) unsigned char kept[kBeginningRead];
  _mm_store_si128(reinterpret_cast<__m128i*>(kept), _mm_and_si128(x, keep));
  Beginning b{0, 0, length};
  std::memcpy(&b.low, kept, sizeof b.low);
  std::memcpy(&b.high, kept + sizeof b.low, sizeof b.high);
  return b;
#else
  return loadBeginningPlain(data, n, cutAtSpace);
#endif
}

// ---------------------------------------------------------------------------
// Runs of one byte: whether a range is all spaces (a blank card), and where
// a run of NULs ends (a deck padded with them).  Both compare whole words
// inside their range and touch nothing outside it; their twins go byte by
// byte.

// The twin: byte by byte.
inline bool allSpacesPlain(std::string_view bytes) {
  for (const char c : bytes) {
    if (c != ' ') return false;
  }
  return true;
}

// Whether every byte is a space, eight at a time (the last eight
// overlapping the ones before) where there are that many.  Reads nothing
// outside the bytes.
inline bool allSpaces(std::string_view bytes) {
#if CARDTAG_VECTOR_KERNELS
  constexpr std::uint64_t kSpaces = 0x2020202020202020u;
  const std::size_t n = bytes.size();
  const char* p = bytes.data();
  if (n >= sizeof kSpaces) {
    const auto spaces = [&](std::size_t i) {
      std::uint64_t word;
      std::memcpy(&word, p + i, sizeof word);
      return word == kSpaces;
    };
    for (std::size_t i = 0; i + sizeof kSpaces < n; i += sizeof kSpaces) {
      if (!spaces(i)) return false;
    }
    return spaces(n - sizeof kSpaces);
  }
#endif
  return allSpacesPlain(bytes);
}

// The twin: the first position in [from, to) that does not hold a NUL, or
// `to`, byte by byte.
inline std::size_t skipNulsPlain(const char* data, std::size_t from, std::size_t to) {
  while (from < to && data[from] == '\0') ++from;
  return from;
}

// The twin's answer, 32 bytes at a time while that many are left: a deck
// padded with megabytes of NULs costs no more than reading it.  Reads
// nothing outside [from, to).
inline std::size_t skipNuls(const char* data, std::size_t from, std::size_t to) {
#if CARDTAG_VECTOR_KERNELS
  while (to - from >= 32) {
    std::uint64_t w[4];
    std::memcpy(w, data + from, sizeof w);
    if ((w[0] | w[1] | w[2] | w[3]) != 0) break;
    from += 32;
  }
#endif
  return skipNulsPlain(data, from, to);
}

// ---------------------------------------------------------------------------
// The glyph test: whether bytes are all their own glyphs (32 to 126), as
// printable ASCII is in code page 437.

constexpr bool isOwnGlyph(char c) { return c >= 32 && c < 127; }

// True when none of the eight bytes of x is below 32, 127 or above.  The
// word tests are the classic has-less-than and has-zero-byte ones, exact
// as yes-or-no answers.
constexpr bool wordOwnGlyphs(std::uint64_t x) {
  constexpr std::uint64_t kOnes = 0x0101010101010101u;
  constexpr std::uint64_t kHighs = 0x8080808080808080u;
  const std::uint64_t del = x ^ (0x7f * kOnes);
  return ((x | ((x - 0x20 * kOnes) & ~x) | ((del - kOnes) & ~del)) & kHighs) == 0;
}

inline bool eightOwnGlyphs(const char* p) {
  std::uint64_t x;
  std::memcpy(&x, p, sizeof x);
  return wordOwnGlyphs(x);
}

// Fewer than eight bytes, gathered into one word with no loop: two words
// of four that overlap, or the first, middle and last byte, which are all
// of them when there are fewer than four; spaces fill the rest.
inline bool fewOwnGlyphs(const char* p, std::size_t n) {
  if (n >= 4) {
    std::uint32_t first, last;
    std::memcpy(&first, p, sizeof first);
    std::memcpy(&last, p + n - 4, sizeof last);
    return wordOwnGlyphs(first | std::uint64_t{last} << 32);
  }
  if (n == 0) return true;
  const auto byte = [&](std::size_t i) { return std::uint64_t{static_cast<unsigned char>(p[i])}; };
  return wordOwnGlyphs(0x2020202020000000u | byte(0) | byte(n / 2) << 8 | byte(n - 1) << 16);
}

// The twin: eight bytes at a time, the last eight overlapping the ones
// before; reads nothing outside the bytes.
inline bool allOwnGlyphsPlain(std::string_view bytes) {
  const std::size_t n = bytes.size();
  const char* p = bytes.data();
  if (n < 8) return fewOwnGlyphs(p, n);
  for (std::size_t i = 0; i + 8 < n; i += 8) {
    if (!eightOwnGlyphs(p + i)) return false;
  }
  return eightOwnGlyphs(p + n - 8);
}

// Whether every byte is its own glyph, 16 at a time where there are that
// many (the last piece may overlap the one before it).  Reads nothing
// outside the bytes.
inline bool allOwnGlyphs(std::string_view bytes) {
#if CARDTAG_VECTOR_KERNELS
  const std::size_t n = bytes.size();
  const char* p = bytes.data();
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
  return allOwnGlyphsPlain(bytes);
}

// Bytes past n that copyOwnGlyphs may read at `text` and write at `out`.
inline constexpr std::size_t kGlyphCopyOverrun = 15;

// The twin: tests and copies text[0, n) only.
inline bool copyOwnGlyphsPlain(char* out, const char* text, std::size_t n) {
  if (!allOwnGlyphsPlain(std::string_view(text, n))) return false;
  std::memcpy(out, text, n);
  return true;
}

// Pre: the bytes from text + n up to the next multiple of 16 are readable;
// out has room for n + kGlyphCopyOverrun bytes.
// Post: true only when every byte of text[0, n) is its own glyph, and then
// out[0, n) == text[0, n); the rest of out's room may have been written
// either way.  The bytes past n are tested too: when they are their own
// glyphs (the card image's padding spaces) the answer is the twin's, and
// otherwise it may be false where the twin's is true, which only sends the
// caller the longer way.  The bytes are copied 16 at a time while the
// largest of their distances above the space is gathered, and tested once.
inline bool copyOwnGlyphs(char* out, const char* text, std::size_t n) {
#if CARDTAG_VECTOR_KERNELS
  // A byte is its own glyph when it lies less than 95 above the space,
  // unsigned.
  const __m128i space = _mm_set1_epi8(' ');
  __m128i largest = _mm_setzero_si128();
  for (std::size_t i = 0; i < n; i += 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
    largest = _mm_max_epu8(largest, _mm_sub_epi8(x, space));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), x);
  }
  const __m128i over = _mm_subs_epu8(largest, _mm_set1_epi8(126 - ' '));
  return _mm_movemask_epi8(_mm_cmpeq_epi8(over, _mm_setzero_si128())) == 0xffff;
#else
  return copyOwnGlyphsPlain(out, text, n);
#endif
}

}  // namespace cardtag
