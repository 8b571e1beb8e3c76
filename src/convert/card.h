// The two views of one input line.
//
// The raw line is the line as read, without its line end; only its first
// bytes are kept (as many as the longest key needs, and at least 98), with
// its full length, so a line of any length costs constant memory.  The card
// image is the line's first 98 characters padded with spaces: what the
// format switches read and what is written out.  It is built where it will
// be written, in the output buffer (output_writer.h), and never copied.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

#include "base/line_buffer.h"

namespace cardtag {

inline constexpr std::size_t kCardWidth = 98;

// The bytes a line's holder leaves readable at `data` whatever it keeps:
// a short line's image is built from one load of them (putShortHead in
// kernels/byte_kernels.h).  Those past `kept` may be anything.
inline constexpr std::size_t kRawLineReadable = 16;

// Where a line that no holder has made yet points: an empty line, with its
// readable bytes.
inline constexpr char kNoLineBytes[kRawLineReadable] = {};

// Made by a padded holder (PaddedBytes) only: its fields are private and
// only the holder sets them, so no producer can build one from bare bytes
// and forget the readable bytes.  Made empty, it is an empty line.
class RawLine {
 public:
  RawLine() = default;

  // At least kRawLineReadable bytes can be read here.
  const char* data() const { return data_; }
  // Bytes kept at data(): min(length, the reader's keep limit).
  std::size_t kept() const { return kept_; }
  // The whole length of the line.
  std::uint64_t length() const { return length_; }

  // The first n characters of the line (all of it when shorter); n must
  // not exceed the keep limit.
  std::string_view first(std::size_t n) const { return {data_, n < kept_ ? n : kept_}; }

 private:
  friend class PaddedBytes;

  const char* data_ = kNoLineBytes;
  std::size_t kept_ = 0;
  std::uint64_t length_ = 0;
};

// The one holder of a line's bytes: `size` bytes of room, then `slack`
// more (never fewer than kRawLineReadable), all readable.  A line may start
// anywhere in the room, so its readable bytes are always there; the slack
// also serves kernels that read past the end of a range (the line-end
// search).  The room is left as it comes, since a block of it is written
// before it is read and making it costs a run's start-up nothing; the
// slack is zero.
class PaddedBytes {
 public:
  explicit PaddedBytes(std::size_t size, std::size_t slack = kRawLineReadable)
      : slack_(slack < kRawLineReadable ? kRawLineReadable : slack),
        bytes_(std::make_unique_for_overwrite<char[]>(size + slack_)),
        size_(size) {
    std::memset(bytes_.get() + size_, 0, slack_);
  }
  // The text, then `after` through the slack.
  PaddedBytes(std::string_view text, char after) : PaddedBytes(text.size()) {
    std::memcpy(bytes_.get(), text.data(), text.size());
    std::memset(bytes_.get() + text.size(), after, slack_);
  }

  char* data() { return bytes_.get(); }
  const char* data() const { return bytes_.get(); }
  std::size_t size() const { return size_; }
  // The bytes that may be read from data(): the room and its slack.
  std::size_t readable() const { return size_ + slack_; }

  // Makes `line` the line of `length` bytes at `offset`, `kept` of them
  // held there.  Pre: offset + kept <= size().
  void hold(RawLine& line, std::size_t offset, std::size_t kept, std::uint64_t length) const {
    assert(offset + kept <= size_);
    line.data_ = bytes_.get() + offset;
    line.kept_ = kept;
    line.length_ = length;
  }
  RawLine line(std::size_t offset, std::size_t kept, std::uint64_t length) const {
    RawLine held;
    hold(held, offset, kept, length);
    return held;
  }

 private:
  std::size_t slack_;
  std::unique_ptr<char[]> bytes_;
  std::size_t size_;
};

// The columns of a card that a warning on standard error shows at most.
inline constexpr std::size_t kWarningColumns = 80;

struct CardImage {
  char* text = nullptr;  // kCardWidth characters

  std::string_view view() const { return {text, kCardWidth}; }
  // The first n columns (at most kWarningColumns), for a copy that reads
  // them in blocks: the image runs on past them to the end of their block.
  BlockReadableText shownColumns(std::size_t n) const {
    assert(n <= kWarningColumns);
    return {text, n};
  }
};
static_assert(kWarningColumns % LineBuffer::kGlyphBlock == 0 && kWarningColumns <= kCardWidth);

// Puts the line's first 98 characters, then spaces to 98, at `text`, and
// returns that image.
CardImage fillCardImage(char* text, const RawLine& line);

}  // namespace cardtag
