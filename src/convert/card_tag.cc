#include "convert/card_tag.h"

#include <algorithm>

namespace cardtag {

CardTag buildCardTag(int n, std::string_view name) {
  CardTag tag;
  tag.fill(' ');
  tag[15] = '0';
  tag[16] = '0';
  tag[17] = '0';
  for (std::size_t pos = kCardTagWidth; n > 0 && pos > 0; n /= 10) {
    tag[--pos] = static_cast<char>('0' + n % 10);
  }
  std::copy_n(name.begin(), std::min(name.size(), kCardTagWidth), tag.begin());
  return tag;
}

}  // namespace cardtag
