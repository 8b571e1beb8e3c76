#include "run/deck_reader.h"

namespace cardtag {

namespace {

constexpr std::size_t kBlockSize = 64 * 1024;
constexpr char kCtrlZ = 26;

// Makes the next byte of data (never a NUL) the one at `position`; false at
// the end of the data.
Failure peek(DeckReader& reader, bool& available) {
  for (;;) {
    while (reader.position < reader.end) {
      const char c = reader.buffer[reader.position];
      if (c == kCtrlZ) {
        reader.ended = true;
        reader.position = reader.end = 0;
        break;
      }
      if (c != '\0') {
        available = true;
        return kOk;
      }
      ++reader.position;
    }
    if (reader.ended) {
      available = false;
      return kOk;
    }
    std::size_t got = 0;
    if (const Failure f = reader.file.read(reader.buffer.data(), reader.buffer.size(), got);
        f != kOk)
      return f;
    reader.position = 0;
    reader.end = got;
    if (got == 0) reader.ended = true;
  }
}

}  // namespace

DeckReader::DeckReader(InputFile& input, std::size_t keep)
    : file(input), buffer(kBlockSize), line(keep) {}

Failure readDeckLine(DeckReader& reader, RawLine& line) {
  bool available = false;
  if (const Failure f = peek(reader, available); f != kOk) return f;
  if (!available) return kInputPastEndOfFile;
  const std::size_t keep = reader.line.size();
  std::size_t kept = 0;
  std::uint64_t length = 0;
  bool afterLineFeed = false;
  for (;;) {
    if (const Failure f = peek(reader, available); f != kOk) return f;
    if (!available) break;
    // Ordinary bytes, the bulk of every line, are taken a run at a time.
    const char* data = reader.buffer.data();
    std::size_t p = reader.position;
    const std::size_t end = reader.end;
    while (p < end) {
      const char c = data[p];
      if (c == '\r' || c == '\0' || c == kCtrlZ) break;
      if (kept < keep) reader.line[kept++] = c;
      ++length;
      afterLineFeed = c == '\n';
      ++p;
    }
    reader.position = p;
    if (p == end || data[p] != '\r') continue;
    ++reader.position;
    if (afterLineFeed) {
      if (kept < keep) reader.line[kept++] = '\r';
      ++length;
      afterLineFeed = false;
      continue;
    }
    if (const Failure f = peek(reader, available); f != kOk) return f;
    if (available && reader.buffer[reader.position] == '\n') ++reader.position;
    break;
  }
  line.data = reader.line.data();
  line.kept = kept;
  line.length = length;
  return kOk;
}

Failure deckHasMoreData(DeckReader& reader, bool& more) { return peek(reader, more); }

}  // namespace cardtag
