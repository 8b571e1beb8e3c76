// The output file: one 100-byte line per input line, the 98 characters of
// the card image and CR LF, strictly in input order.
//
// Lines are gathered in a buffer and reach the file in large writes, so a
// refused write can come to light a few lines later or at close; lines are
// never reordered or dropped before that point.
#pragma once

#include <array>
#include <cstddef>

#include "convert/card.h"
#include "convert/card_tag.h"
#include "platform/failure_codes.h"
#include "platform/files.h"

namespace cardtag {

inline constexpr std::size_t kOutputLineSize = kCardWidth + 2;

struct OutputWriter {
  OutputFile* file = nullptr;
  std::array<char, 655 * kOutputLineSize> buffer;
  std::size_t used = 0;
};

// Puts the tag into columns 81 to 98 of the image, then writes the image.
[[nodiscard]] Failure writeTaggedCard(OutputWriter& writer, CardImage& image, const CardTag& tag);

// Writes the image as it is.
[[nodiscard]] Failure writeUntaggedCard(OutputWriter& writer, const CardImage& image);

// Sends what the buffer holds to the file.  The buffer is empty afterwards
// even on failure: the failure ends the run, and nothing is sent twice.
[[nodiscard]] Failure flushOutput(OutputWriter& writer);

}  // namespace cardtag
