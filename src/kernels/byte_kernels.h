// The byte kernels of the per-line path: their contracts.
//
// A kernel is cheap because it works 16 bytes at a time and reads (some
// also write) a few bytes past the range it is given, with no branch on the
// range's length; how many is the named constant beside it, and the
// buffers that feed it are sized by that constant.  Each has a plain twin
// (plain_kernels.h) that does the same work a byte or a word at a time and
// touches nothing outside its range; the vector path is vector_kernels.h.
// Which path a build runs is decided once, in vector_path.h, and
// fuzz/fuzz_kernels.cc checks every kernel against its twin.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "kernels/vector_path.h"

namespace cardtag {

// ---------------------------------------------------------------------------
// The terms both paths use.

// What a line-end search stops at: a carriage return, or any byte from
// NUL to Ctrl-Z (0 to 26: the line ends and the line feed among them),
// one range that a vector compares at the cost of one byte value.
enum class LineStop { carriageReturn, control };

// Bytes past `to` that findLineEnd may read (and ignore).
inline constexpr std::size_t kLineEndSearchOverrun = 31;

constexpr bool isLineStop(LineStop stop, char c) {
  return stop == LineStop::carriageReturn ? c == '\r' : static_cast<unsigned char>(c) <= 26;
}

// Bytes at `data` that putShortHead reads, and at `text` that it stores,
// whatever the line's length.
inline constexpr std::size_t kShortHeadWidth = 16;

// Bytes at `data` that loadBeginning reads, whatever the beginning's length.
inline constexpr std::size_t kBeginningRead = 16;
static_assert(kBeginningRead == kShortHeadWidth, "the cut is the short head's");

// Whether a key beginning ends after its first space: a mask of the 16
// positions a space may end it at, all of them or none, so that the
// kernel applies it with no branch.
enum class SpaceCut : std::uint32_t { none = 0, atFirstSpace = 0xffff };

// A key beginning: a line's first characters as two words, the bytes past
// them zero, for the remembered key scans (convert/key_memo.h).
struct Beginning {
  std::uint64_t low, high;  // bytes 0 to 7 and 8 to 15, in memory order
  std::size_t length;
};

// Bytes past n that copyOwnGlyphs may read at `text` and write at `out`.
inline constexpr std::size_t kGlyphCopyOverrun = 15;

// Bytes at `data` that nameMarks reads.
inline constexpr std::size_t kNameMarksRead = 16;

// Whether bytes are their own glyphs (32 to 126), as printable ASCII is in
// code page 437.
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

}  // namespace cardtag

// The two paths, and the one this build runs.
#include "kernels/plain_kernels.h"
#if CARDTAG_VECTOR_KERNELS
#include "kernels/vector_kernels.h"
namespace cardtag {
namespace kernel_path = vector_kernels;
}  // namespace cardtag
#else
namespace cardtag {
namespace kernel_path = plain_kernels;
}  // namespace cardtag
#endif

namespace cardtag {

// ---------------------------------------------------------------------------
// The line-end search.

// Pre: from <= to, and data[to, to + kLineEndSearchOverrun) is readable.
// Post: the twin's answer when it is below `to`; otherwise `to` or a
// position after it (below to + kLineEndSearchOverrun) that holds a stop
// byte.  So min(answer, to) is always the twin's answer.  Lines are short:
// a call of memchr costs more than the search, so 32 bytes are compared at
// a time inline.
template <LineStop stop>
inline std::size_t findLineEnd(const char* data, std::size_t from, std::size_t to) {
  assert(from <= to);
  return kernel_path::findLineEnd<stop>(data, from, to);
}

// ---------------------------------------------------------------------------
// The short line's head: the first 16 columns of the card image of a line
// shorter than that.

// Pre: n < kShortHeadWidth; data[0, kShortHeadWidth) readable (the bytes
// past n may be anything); text[0, kShortHeadWidth) writable.
// Post: text[0, kShortHeadWidth) is data[0, n) and then spaces, as the
// twin leaves it.  The 16 bytes are read whole and cut in a register: no
// branch on n, and the columns are stored at once, so that the reads of
// them that follow come from one store.
inline void putShortHead(char* text, const char* data, std::size_t n) {
  assert(n < kShortHeadWidth);
  kernel_path::putShortHead(text, data, n);
}

// ---------------------------------------------------------------------------
// A key beginning.

// Pre: n <= kBeginningRead, data[0, kBeginningRead) readable (the bytes
// past n may be anything).
// Post: the twin's answer: data[0, n) cut after its first space when
// `cut` is atFirstSpace (all of it when it holds none).  The 16 bytes are
// read whole, the first space found and the rest cut in a register: no
// branch on n.
inline Beginning loadBeginning(const char* data, std::size_t n, SpaceCut cut) {
  assert(n <= kBeginningRead);
  return kernel_path::loadBeginning(data, n, cut);
}

// ---------------------------------------------------------------------------
// Runs of one byte: whether a range is all spaces (a blank card), and where
// a run of NULs ends (a deck padded with them).  Both compare whole words
// inside their range and touch nothing outside it; their twins go byte by
// byte.

// Whether every byte is a space, eight at a time (the last eight
// overlapping the ones before) where there are that many.  Reads nothing
// outside the bytes.
inline bool allSpaces(std::string_view bytes) { return kernel_path::allSpaces(bytes); }

// The first position in [from, to) that does not hold a NUL, or `to`, 32
// bytes at a time while that many are left: a deck padded with megabytes
// of NULs costs no more than reading it.  Reads nothing outside [from, to).
inline std::size_t skipNuls(const char* data, std::size_t from, std::size_t to) {
  return kernel_path::skipNuls(data, from, to);
}

// ---------------------------------------------------------------------------
// The glyph test.

// Whether every byte is its own glyph, 16 at a time where there are that
// many (the last piece may overlap the one before it).  Reads nothing
// outside the bytes.
inline bool allOwnGlyphs(std::string_view bytes) { return kernel_path::allOwnGlyphs(bytes); }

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
  return kernel_path::copyOwnGlyphs(out, text, n);
}

// ---------------------------------------------------------------------------
// The marks in a definitions file's names: where a name ends (its NUL) and
// where its key does (an underscore), for the loader.

// Pre: data[0, kNameMarksRead) readable.
// Post: bit i (i < 16) set when data[i] is a NUL, bit 16 + i when it is an
// underscore: the twin's answer, from one load.
inline std::uint32_t nameMarks(const char* data) { return kernel_path::nameMarks(data); }

}  // namespace cardtag
