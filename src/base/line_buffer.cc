#include "base/line_buffer.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "base/cp437.h"
#include "kernels/byte_kernels.h"

namespace cardtag {

namespace {

// Each byte as its glyph from `out` on, eight bytes at a time where they
// are their own glyphs, in room for the longest glyphs; returns the end.
char* putMixedGlyphs(char* out, std::string_view bytes) {
  const char* p = bytes.data();
  const char* const end = p + bytes.size();
  while (p != end) {
    if (end - p >= 8 && eightOwnGlyphs(p)) {
      std::memcpy(out, p, 8);
      p += 8;
      out += 8;
      continue;
    }
    const char c = *p++;
    if (isOwnGlyph(c)) {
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
  if (allOwnGlyphs(bytes)) {
    copyText(out, bytes.data(), bytes.size());
    end_ = out + bytes.size();
  } else {
    end_ = putMixedGlyphs(out, bytes);
  }
}

void LineBuffer::appendGlyphsPadded(const char* text, std::size_t n) {
  char* const out = room(n * kLongestGlyph + kGlyphOverrun);
  if (copyOwnGlyphs(out, text, n)) {
    end_ = out + n;
    return;
  }
  end_ = putMixedGlyphs(out, std::string_view(text, n));
}

}  // namespace cardtag
