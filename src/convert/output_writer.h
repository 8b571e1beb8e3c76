// The output file: one 100-byte line per input line, the 98 characters of
// the card image and CR LF, strictly in input order.
//
// Each line is built in place: the card image of the line being converted
// is the next line of the buffer (nextCardImage), the tag goes into it
// there, and writing the card only counts it in.  The buffer is the block
// the file lends when it has one (files.h), so the lines reach the file with
// no copy; else the writer's own.  Full buffers reach the file in large
// writes, so a refused write can come to light some lines later or at
// close; lines are never reordered or dropped before that point, and only
// whole lines are handed to the file.
#pragma once

#include <array>
#include <cstddef>

#include "base/failure_codes.h"
#include "convert/card.h"
#include "convert/card_tag.h"
#include "host/files.h"

namespace cardtag {

inline constexpr std::size_t kOutputLineSize = kCardWidth + 2;
static_assert(kOutputLineSize == kOutputRecordSize, "the files write the output in its lines");

struct OutputWriter {
  OutputFile* file = nullptr;
  // The buffer lines are built in: the whole lines it holds run from `lines`
  // to `next`, where the line being built goes; `last` is the place of the
  // buffer's last line.  `next` never passes `last`: the line being built
  // always has its place.
  char* lines = nullptr;
  char* next = nullptr;
  char* last = nullptr;
  // On a boundary of its own, so that where the lines fall against the
  // vector kernels' 16-byte loads and stores does not depend on what holds
  // the writer.
  alignas(64) std::array<char, 655 * kOutputLineSize> own;
};

// Makes `file` the one written to (none when null), and takes the buffer.
void attachOutput(OutputWriter& writer, OutputFile* file);

// The image of the line being converted, filled from the raw line, in the
// buffer where it will be written.  Valid until that line is written.
inline CardImage nextCardImage(OutputWriter& writer, const RawLine& line) {
  return fillCardImage(writer.next, line);
}

// A tagged line's last bytes: the tag, columns 81 to 98, and CR LF, put
// together once for each card type so that a line takes them in one copy.
using TaggedLineEnd = std::array<char, kCardTagWidth + 2>;
TaggedLineEnd taggedLineEnd(const CardTag& tag);
// taggedLineEnd(buildCardTag(n, name)), made with one load of a short
// name: 16 bytes are readable at name.data(), as every name of a table
// leaves (card_type_table.h).
TaggedLineEnd taggedLineEndOf(int n, std::string_view name);

// Puts the tag into columns 81 to 98 of the image, then writes it.
[[nodiscard]] Failure writeTaggedCard(OutputWriter& writer, CardImage image,
                                      const TaggedLineEnd& end);

// Writes the image as it is.  `image` is the one nextCardImage() gave.
[[nodiscard]] Failure writeUntaggedCard(OutputWriter& writer, CardImage image);

// Sends what the buffer holds to the file.  The buffer is empty afterwards
// even on failure: the failure ends the run, and nothing is sent twice.
[[nodiscard]] Failure flushOutput(OutputWriter& writer);

}  // namespace cardtag
