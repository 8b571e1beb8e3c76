#include "convert/output_writer.h"

#include <algorithm>
#include <cstring>

namespace cardtag {

Failure flushOutput(OutputWriter& writer) {
  const std::size_t n = writer.used;
  writer.used = 0;
  if (n == 0) return kOk;
  return writer.file->write(writer.buffer.data(), n);
}

Failure writeUntaggedCard(OutputWriter& writer, const CardImage& image) {
  if (writer.used + kOutputLineSize > writer.buffer.size()) {
    if (const Failure f = flushOutput(writer); f != kOk) return f;
  }
  char* line = writer.buffer.data() + writer.used;
  std::memcpy(line, image.text.data(), kCardWidth);
  line[kCardWidth] = '\r';
  line[kCardWidth + 1] = '\n';
  writer.used += kOutputLineSize;
  return kOk;
}

Failure writeTaggedCard(OutputWriter& writer, CardImage& image, const CardTag& tag) {
  std::copy(tag.begin(), tag.end(), image.text.begin() + (kCardTagColumn - 1));
  return writeUntaggedCard(writer, image);
}

}  // namespace cardtag
