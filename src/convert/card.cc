#include "convert/card.h"

#include <cstring>

namespace cardtag {

void fillCardImage(CardImage& image, const RawLine& line) {
  // Spaces first, in a fill of fixed size that compiles to a few stores.
  const std::size_t n = line.kept < kCardWidth ? line.kept : kCardWidth;
  std::memset(image.text.data(), ' ', kCardWidth);
  std::memcpy(image.text.data(), line.data, n);
}

}  // namespace cardtag
