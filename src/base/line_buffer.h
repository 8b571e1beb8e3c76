// Text for standard error, built line by line: pieces are appended and the
// buffer grows itself, so a message is written as its parts with no size
// worked out beforehand.
//
// Concrete and inline: a deck can warn on every line, and each warning is a
// few appends, each a test of the room left and a copy.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

#include "base/decimal.h"
#include "kernels/byte_kernels.h"
#include "kernels/short_copy.h"

namespace cardtag {

// Text followed by readable bytes up to the next multiple of
// LineBuffer::kGlyphBlock, which the glyph copy reads in blocks: made only
// by a holder whose bytes run on that far (CardImage::shownColumns()).
struct BlockReadableText {
  const char* data;
  std::size_t size;
};

class PaddedText;

class LineBuffer {
 public:
  // The first piece grows the buffer to what it needs, and no more: a test
  // that starts each case afresh then sees every byte written past a piece.
  LineBuffer() = default;
  LineBuffer(const LineBuffer&) = delete;
  LineBuffer& operator=(const LineBuffer&) = delete;

  std::size_t size() const { return static_cast<std::size_t>(end_ - data_.get()); }
  std::string_view view() const { return {data_.get(), size()}; }
  // Empties the buffer, keeping its storage.
  void clear() { end_ = data_.get(); }
  // Storage for at least n bytes in all, taken now, so that appends up to
  // that size never grow the buffer.
  void reserve(std::size_t n) {
    if (n > size()) room(n - size());
  }

  void append(std::string_view text) {
    copyText(room(text.size()), text.data(), text.size());
    end_ += text.size();
  }
  void append(char c) { *room(1) = c, ++end_; }
  // n bytes, n known where this is compiled: one copy of that size.
  template <std::size_t n>
  void appendFixed(const char* text) {
    char* const out = room(n);
    std::memcpy(out, text, n);
    end_ = out + n;
  }
  void appendDecimal(std::uint64_t n) {
    char* const out = room(kLongestDecimal);
    assert(limit_ - out >= static_cast<std::ptrdiff_t>(kLongestDecimal));
    end_ = putDecimal(out, n);
  }
  // Each byte as its code page 437 glyph (cp437.h): bytes 32 to 126 as
  // themselves, the others as the UTF-8 of their glyph.
  void appendGlyphs(std::string_view bytes);
  // The same for the n bytes at `text`, which must be followed by readable
  // bytes up to the next multiple of kGlyphBlock: they are read in blocks
  // of that size, and a block is written whole, up to kGlyphOverrun bytes
  // past the glyphs (room the buffer takes for itself).  Spaces after the
  // n bytes, as a card image has, keep the one-copy path of printable text.
  // (The glyph copy's own, kernels/byte_kernels.h.)
  static constexpr std::size_t kGlyphBlock = kGlyphCopyOverrun + 1;
  static constexpr std::size_t kGlyphOverrun = kGlyphCopyOverrun;
  void appendGlyphsPadded(const char* text, std::size_t n);
  // The n bytes at `text`, n at most kPieceBlock, where kPieceBlock bytes
  // are readable: they are copied as one block of that size, written whole
  // (room the buffer takes for itself), with no test of their length.
  static constexpr std::size_t kPieceBlock = 32;
  void appendPadded(const char* text, std::size_t n) {
    assert(n <= kPieceBlock);
    char* const out = room(kPieceBlock);
    std::memcpy(out, text, kPieceBlock);
    end_ = out + n;
  }
  // Its text: one block when it is that short.
  inline void append(const PaddedText& text);

 private:
  // The UTF-8 of a glyph is at most this long.
  static constexpr std::size_t kLongestGlyph = 3;

  // Room for n more bytes at the end: returns the end.
  char* room(std::size_t n) {
    if (n > static_cast<std::size_t>(limit_ - end_)) grow(n);
    return end_;
  }
  void grow(std::size_t n);

  std::unique_ptr<char[]> data_;
  char* end_ = nullptr;
  char* limit_ = nullptr;
};

// A text made once and copied often (the start of every warning of a
// deck): it holds LineBuffer::kPieceBlock readable bytes of its own past
// the text, so that a copy of a short one takes one block.
class PaddedText {
 public:
  PaddedText() : PaddedText(std::string_view()) {}
  explicit PaddedText(std::string_view text)
      : bytes_(std::make_unique<char[]>(text.size() + LineBuffer::kPieceBlock)), size_(text.size()) {
    if (!text.empty()) std::memcpy(bytes_.get(), text.data(), text.size());
  }

  std::string_view view() const { return {bytes_.get(), size_}; }
  const char* data() const { return bytes_.get(); }
  std::size_t size() const { return size_; }

 private:
  std::unique_ptr<char[]> bytes_;
  std::size_t size_;
};

inline void LineBuffer::append(const PaddedText& text) {
  if (text.size() <= kPieceBlock) {
    appendPadded(text.data(), text.size());
  } else {
    append(text.view());
  }
}

}  // namespace cardtag
