// The card tag: the 18 characters that a tagged line carries in columns 81
// to 98.  The entry's name from position 1 and its table number with leading
// zeros to three digits in positions 16 to 18; where a name of 16 or more
// characters overlaps the number, the name wins, cut after 18 characters.
#pragma once

#include <array>
#include <string_view>

namespace cardtag {

inline constexpr std::size_t kCardTagWidth = 18;
inline constexpr std::size_t kCardTagColumn = 81;

using CardTag = std::array<char, kCardTagWidth>;

// The table number's digits, at the tag's end.
inline constexpr std::size_t kTagNumberDigits = 3;

// How many of the number's digits, the last ones, the tag of a name of
// `nameLength` characters keeps: 3 up to 15 characters, 2 for 16, 1 for
// 17, none from 18 on.
constexpr std::size_t tagDigitsKept(std::size_t nameLength) {
  const std::size_t free = nameLength < kCardTagWidth ? kCardTagWidth - nameLength : 0;
  return free < kTagNumberDigits ? free : kTagNumberDigits;
}

// n is a table number from 1 to 500; the name may be empty.
CardTag buildCardTag(int n, std::string_view name);

}  // namespace cardtag
