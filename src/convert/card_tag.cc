/*
 * Fills a tag in layers: spaces, the number's digits, then the name over them.
 */
#include "convert/card_tag.h"

#include <algorithm>

#include "kernels/short_copy.h"

namespace cardtag {

CardTag buildCardTag(int n, std::string_view name) {
  CardTag tag;
  tag.fill(' ');
  tag[15] = static_cast<char>('0' + n / 100);
  tag[16] = static_cast<char>('0' + n / 10 % 10);
  tag[17] = static_cast<char>('0' + n % 10);
  // Must come last: a 16-character name overwrites tag[15], the hundreds digit.
  copyShort<16>(tag.data(), name.data(), std::min(name.size(), kCardTagWidth));
  return tag;
}

}  // namespace cardtag
