#include "run/deck_reader.h"

#include <cstring>

namespace cardtag {

namespace {

constexpr std::size_t kBlockSize = 64 * 1024;
constexpr char kCtrlZ = 26;

std::size_t find(const DeckReader& reader, char c, std::size_t from, std::size_t to) {
  const void* found = std::memchr(reader.buffer.data() + from, c, to - from);
  return found ? static_cast<std::size_t>(static_cast<const char*>(found) - reader.buffer.data())
               : to;
}

void findSpecial(DeckReader& reader) {
  const std::size_t nul = find(reader, '\0', reader.position, reader.end);
  reader.special = find(reader, kCtrlZ, reader.position, nul);
}

// Makes the next byte of data (never a NUL) the one at `position`; false at
// the end of the data.
Failure peekSlowly(DeckReader& reader, bool& available) {
  for (;;) {
    while (reader.position < reader.end) {
      const char c = reader.buffer[reader.position];
      if (c == kCtrlZ) {
        reader.ended = true;
        reader.position = reader.end = reader.special = 0;
        break;
      }
      if (c != '\0') {
        available = true;
        return kOk;
      }
      ++reader.position;
      findSpecial(reader);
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
    findSpecial(reader);
  }
}

inline Failure peek(DeckReader& reader, bool& available) {
  if (reader.position < reader.special) {
    available = true;
    return kOk;
  }
  return peekSlowly(reader, available);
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
    // Ordinary bytes, the bulk of every line, are taken a run at a time: up
    // to the next carriage return, NUL or Ctrl-Z.
    const char* data = reader.buffer.data();
    const std::size_t start = reader.position;
    const std::size_t p = find(reader, '\r', start, reader.special);
    const std::size_t n = p - start;
    if (n > 0) {
      const std::size_t room = keep - kept;
      const std::size_t taken = n < room ? n : room;
      std::memcpy(reader.line.data() + kept, data + start, taken);
      kept += taken;
      length += n;
      afterLineFeed = data[p - 1] == '\n';
    }
    reader.position = p;
    if (p == reader.special) continue;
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
