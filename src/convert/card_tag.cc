#include "convert/card_tag.h"

#include <algorithm>

namespace cardtag {

CardTag buildCardTag(int n, std::string_view name) {
  CardTag tag;
  tag.fill(' ');
  tag[15] = static_cast<char>('0' + n / 100);
  tag[16] = static_cast<char>('0' + n / 10 % 10);
  tag[17] = static_cast<char>('0' + n % 10);
  std::copy_n(name.begin(), std::min(name.size(), kCardTagWidth), tag.begin());
  return tag;
}

}  // namespace cardtag
