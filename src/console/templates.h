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

#include "base/decimal.h"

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

// `cardColumns` is columns 1 and 2 of the card image.
LineText fillStatusLine(std::uint64_t lineCount, std::string_view cardColumns,
                        std::uint64_t errorCount);

// `card` is the start of the card image; its first 18 characters show.
LineText fillWarningLine(WarningKind kind, std::uint64_t lineCount, std::string_view card);

}  // namespace cardtag
