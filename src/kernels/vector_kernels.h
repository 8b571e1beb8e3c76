// The vector path of the byte kernels, 16-byte SSE2 instructions
// (byte_kernels.h, which includes this file after the terms it uses, and
// only where vector_path.h chooses it, holds their contracts).
#pragma once

#include <emmintrin.h>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace cardtag::vector_kernels {

template <LineStop stop>
inline std::size_t findLineEnd(const char* data, std::size_t from, std::size_t to) {
  // For the range, the bytes are moved so that NUL to Ctrl-Z become the
  // 27 largest signed values, which one compare then finds.
  constexpr char kShift = 0x7f - 26;
  const __m128i match = _mm_set1_epi8(stop == LineStop::carriageReturn ? '\r' : kShift);
  const __m128i below = _mm_set1_epi8(static_cast<char>(kShift - 1));
  const auto stops = [&](const __m128i* at) {
    const __m128i x = _mm_loadu_si128(at);
    if constexpr (stop == LineStop::carriageReturn) {
      return static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, match)));
    } else {
      const __m128i moved = _mm_add_epi8(x, match);
      return static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpgt_epi8(moved, below)));
    }
  };
  const auto stopIn32 = [&](std::size_t p) {
    const auto* at = reinterpret_cast<const __m128i*>(data + p);
    return stops(at) | stops(at + 1) << 16;
  };
  // The usual line ends in its first 32 bytes: they come first, before
  // the loop.
  if (from >= to) return to;
  if (const std::uint32_t mask = stopIn32(from); mask != 0) {
    return from + static_cast<std::size_t>(std::countr_zero(mask));
  }
  for (std::size_t p = from + 32; p < to; p += 32) {
    if (const std::uint32_t mask = stopIn32(p); mask != 0) {
      return p + static_cast<std::size_t>(std::countr_zero(mask));
    }
  }
  return to;
}

// Read at 16 - n, the first half keeps bytes j < n of a 16-byte load and
// the second half (32 further on) puts spaces at the others.  Also the
// cut of a key beginning.
alignas(64) inline constexpr unsigned char kCut[64] = {
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
    ' ',  ' ',  ' ',  ' ',  ' ',  ' ',  ' ',  ' ',  ' ',  ' ',  ' ',  ' ',  ' ',  ' ',  ' ',  ' ',
};

inline void putShortHead(char* text, const char* data, std::size_t n) {
  const unsigned char* cut = kCut + (kShortHeadWidth - n);
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data));
  const __m128i keep = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cut));
  const __m128i pad = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cut + 32));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(text), _mm_or_si128(_mm_and_si128(bytes, keep), pad));
}

inline Beginning loadBeginning(const char* data, std::size_t n, SpaceCut cut) {
  const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data));
  const auto spaces =
      static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, _mm_set1_epi8(' ')))) &
      static_cast<std::uint32_t>(cut);
  // A space at p ends the beginning at p + 1, and n ends it in any case.
  const auto length = static_cast<std::size_t>(std::countr_zero(spaces << 1 | 1u << n));
  const __m128i keep =
      _mm_loadu_si128(reinterpret_cast<const __m128i*>(kCut + (kBeginningRead - length)));
  alignas(16) unsigned char kept[kBeginningRead];
  _mm_store_si128(reinterpret_cast<__m128i*>(kept), _mm_and_si128(x, keep));
  Beginning b{0, 0, length};
  std::memcpy(&b.low, kept, sizeof b.low);
  std::memcpy(&b.high, kept + sizeof b.low, sizeof b.high);
  return b;
}

inline bool allSpaces(std::string_view bytes) {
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
  return plain_kernels::allSpaces(bytes);
}

inline std::size_t skipNuls(const char* data, std::size_t from, std::size_t to) {
  while (to - from >= 32) {
    std::uint64_t w[4];
    std::memcpy(w, data + from, sizeof w);
    if ((w[0] | w[1] | w[2] | w[3]) != 0) break;
    from += 32;
  }
  return plain_kernels::skipNuls(data, from, to);
}

inline bool allOwnGlyphs(std::string_view bytes) {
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
  return plain_kernels::allOwnGlyphs(bytes);
}

inline bool copyOwnGlyphs(char* out, const char* text, std::size_t n) {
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
}

inline std::uint32_t nameMarks(const char* data) {
  const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data));
  const auto nuls = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, _mm_setzero_si128())));
  const auto underscores =
      static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, _mm_set1_epi8('_'))));
  return nuls | underscores << 16;
}

}  // namespace cardtag::vector_kernels
