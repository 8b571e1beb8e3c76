#include "convert/card.h"

#include <cstring>

namespace cardtag {

void fillCardImage(CardImage& image, const RawLine& line) {
  const std::size_t n = line.kept < kCardWidth ? line.kept : kCardWidth;
  std::memcpy(image.text.data(), line.data, n);
  std::memset(image.text.data() + n, ' ', kCardWidth - n);
}

}  // namespace cardtag
