#include "convert/card.h"

#include <cstring>

namespace cardtag {

CardImage fillCardImage(char* text, const RawLine& line) {
  // Copies and fills of fixed size compile to a few stores; most lines are
  // shorter than the image and take the spaces first.
  if (line.kept >= kCardWidth) {
    std::memcpy(text, line.data, kCardWidth);
  } else {
    std::memset(text, ' ', kCardWidth);
    std::memcpy(text, line.data, line.kept);
  }
  return {text};
}

}  // namespace cardtag
