/*
 * Counts finished lines into a buffer and hands it to the file once its last place is used.
 * attachOutput() must come first, since it sets the pointers that every write moves. Each write
 * call puts the line's end behind its card image and steps past it, so lines still held when the
 * input ends need a last flushOutput().
 */
#include "convert/output_writer.h"

#include <cstring>

#include "base/decimal.h"
#include "kernels/byte_kernels.h"

namespace cardtag {

namespace {

void takeBuffer(OutputWriter& writer) {
  const std::span<char> lent = writer.file ? writer.file->lend() : std::span<char>();
  // A block with no room for one line is passed over; its line count of 0 would wrap in the
  // subtraction for `last`.
  const bool useLent = lent.size() >= kOutputLineSize;
  writer.lines = useLent ? lent.data() : writer.own.data();
  const std::size_t size = useLent ? lent.size() : writer.own.size();
  writer.next = writer.lines;
  // Rounded down to whole lines: 350 bytes hold three, so `last` is 200 bytes in.
  writer.last = writer.lines + (size / kOutputLineSize - 1) * kOutputLineSize;
}

}  // namespace

void attachOutput(OutputWriter& writer, OutputFile* file) {
  writer.file = file;
  takeBuffer(writer);
}

Failure flushOutput(OutputWriter& writer) {
  const std::size_t n = static_cast<std::size_t>(writer.next - writer.lines);
  writer.next = writer.lines;
  // With no lines held the file is not touched, so a null one does no harm here.
  if (n == 0) return kOk;
  const Failure f = writer.file->write(writer.lines, n);
  takeBuffer(writer);
  return f;
}

namespace {

// Sent as soon as it is full, so the next line always has its place.
Failure countLine(OutputWriter& writer, CardImage image) {
  writer.next = image.text + kOutputLineSize;
  if (writer.next > writer.last) return flushOutput(writer);
  return kOk;
}

}  // namespace

TaggedLineEnd taggedLineEnd(const CardTag& tag) {
  TaggedLineEnd end;
  std::memcpy(end.data(), tag.data(), kCardTagWidth);
  std::memcpy(end.data() + kCardTagWidth, "\r\n", 2);
  return end;
}

TaggedLineEnd taggedLineEndOf(int n, std::string_view name) {
  static_assert(kCardTagWidth - kTagNumberDigits == kShortHeadWidth - 1,
                "the number begins in the short head's last column");
  if (name.size() >= kShortHeadWidth) return taggedLineEnd(buildCardTag(n, name));
  // The name and spaces to column 16, then the number's three digits from
  // column 16 on, which a name this short leaves standing.
  TaggedLineEnd end;
  putShortHead(end.data(), name.data(), name.size());
  // For n = 507 this is '5', and the pair at 2 * 7 is "07"; n must stay below 1000.
  end[kShortHeadWidth - 1] = static_cast<char>('0' + n / 100);
  std::memcpy(end.data() + kShortHeadWidth, &kDigitPairs[static_cast<std::size_t>(2 * (n % 100))], 2);
  std::memcpy(end.data() + kCardTagWidth, "\r\n", 2);
  return end;
}

Failure writeUntaggedCard(OutputWriter& writer, CardImage image) {
  std::memcpy(image.text + kCardWidth, "\r\n", 2);
  return countLine(writer, image);
}

Failure writeTaggedCard(OutputWriter& writer, CardImage image, const TaggedLineEnd& end) {
  // Overwrites whatever the raw line had in columns 81 to 98.
  std::memcpy(image.text + (kCardTagColumn - 1), end.data(), end.size());
  return countLine(writer, image);
}

}  // namespace cardtag
