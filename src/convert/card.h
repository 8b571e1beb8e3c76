// The two views of one input line.
//
// The raw line is the line as read, without its line end; only its first
// bytes are kept (as many as the longest key needs, and at least 98), with
// its full length, so a line of any length costs constant memory.  The card
// image is the line's first 98 characters padded with spaces: what the
// format switches read and what is written out.  It is built where it will
// be written, in the output buffer (output_writer.h), and never copied.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace cardtag {

inline constexpr std::size_t kCardWidth = 98;

// The bytes a line's holder leaves readable at `data` whatever it keeps:
// a short line's image is built from one load of them.  Those past `kept`
// may be anything.  The deck reader's block has slack after it, and its own
// copy of a line is the keep limit long.
inline constexpr std::size_t kRawLineReadable = 16;

struct RawLine {
  const char* data = nullptr;
  // Bytes kept at `data`: min(length, the reader's keep limit).  At least
  // kRawLineReadable bytes can be read there.
  std::size_t kept = 0;
  // The whole length of the line.
  std::uint64_t length = 0;

  // The first n characters of the line (all of it when shorter); n must
  // not exceed the keep limit.
  std::string_view first(std::size_t n) const { return {data, n < kept ? n : kept}; }
};

struct CardImage {
  char* text = nullptr;  // kCardWidth characters

  std::string_view view() const { return {text, kCardWidth}; }
};

// Puts the line's first 98 characters, then spaces to 98, at `text`, and
// returns that image.
CardImage fillCardImage(char* text, const RawLine& line);

}  // namespace cardtag
