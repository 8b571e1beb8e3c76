#include "convert/card.h"

#include <cstring>

#include "kernels/byte_kernels.h"
#include "kernels/short_copy.h"

namespace cardtag {

namespace {

constexpr std::size_t kHead = kShortHeadWidth;
static_assert(kHead <= kRawLineReadable);

void putSpacesPastHead(char* text) { std::memset(text + kHead, ' ', kCardWidth - kHead); }

}  // namespace

CardImage fillCardImage(char* text, const RawLine& line) {
  // Short lines first, as most are.  Spaces go past the first 16 columns,
  // then the line over them: the first 16 columns are stored once, and last.
  const std::size_t n = line.kept();
  if (n < kHead) {
    putSpacesPastHead(text);
    putShortHead(text, line.data(), n);
  } else if (n < 2 * kHead) {
    putSpacesPastHead(text);
    copyShort<kHead>(text, line.data(), n);
  } else if (n < kCardWidth) {
    putSpacesPastHead(text);
    copyShort<64>(text, line.data(), n);
  } else {
    std::memcpy(text, line.data(), kCardWidth);
  }
  return {text};
}

}  // namespace cardtag
