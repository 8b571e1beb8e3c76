// The display templates, filled in as pure functions.
//
//   status line:  "LINE: ######  CARD: &   ERRS: ######"
//   warnings:     "Warning No match: ######  Card: \                \ ..."
//                 "Warning Mults   : ######  Card: \                \ ..."
//
// "######" is a count right-aligned in six positions; a count of seven or
// more digits prints as "%" and all its digits, and the line grows.  "&"
// is the text given.  The backslash field is the first 18 characters of
// the text given, padded with spaces.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace cardtag {

// Text of bounded length, so that filling a template allocates nothing:
// the status line is filled for every input line.
struct LineText {
  static constexpr std::size_t kCapacity = 96;
  // The places past `size` always hold spaces.
  std::array<char, kCapacity> data = [] {
    std::array<char, kCapacity> blank;
    blank.fill(' ');
    return blank;
  }();
  std::size_t size = 0;

  std::string_view view() const { return {data.data(), size}; }
  // Spaces up to `width` characters: only a longer size.
  void padTo(std::size_t width) {
    if (size < width) size = width < kCapacity ? width : kCapacity;
  }
  // What does not fit is dropped.  Inline: the texts are mostly constants.
  void append(std::string_view text) {
    // A constant's known size makes its copy a few stores.
    if (text.size() <= data.size() - size) {
      std::memcpy(data.data() + size, text.data(), text.size());
      size += text.size();
    } else {
      std::memcpy(data.data() + size, text.data(), data.size() - size);
      size = data.size();
    }
  }
};

enum class WarningKind { noMatch, mults };

// The columns of the card image a warning line shows.
inline constexpr std::size_t kWarningCardWidth = 18;

// Writes n in decimal, at most 20 digits, so that its last digit is at
// end[-1]; returns where its first digit is.
char* writeDecimal(char* end, std::uint64_t n);

// The bytes from `out` that putDecimal may write, whatever the number: the
// usual number is stored as one 8-byte word, any other built in all 20.
inline constexpr std::size_t kDecimalRoom = 20;

// Writes n in decimal from `out` on and returns the end of its digits.  The
// kDecimalRoom bytes from `out` are its own: those after the last digit
// may be overwritten too.
char* putDecimal(char* out, std::uint64_t n);

// `cardColumns` is columns 1 and 2 of the card image.
LineText fillStatusLine(std::uint64_t lineCount, std::string_view cardColumns,
                        std::uint64_t errorCount);

// `card` is the start of the card image; its first 18 characters show.
LineText fillWarningLine(WarningKind kind, std::uint64_t lineCount, std::string_view card);

}  // namespace cardtag
