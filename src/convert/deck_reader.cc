#include "convert/deck_reader.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cstring>

#include "kernels/byte_kernels.h"

namespace cardtag {

namespace {

constexpr std::size_t kBlockSize = 64 * 1024;
// Bytes after the block that the line-end search may read (and ignore).
constexpr std::size_t kSearchSlack = 32;
// The line end's second byte is read after a stop found there too.
static_assert(kSearchSlack >= kLineEndSearchOverrun + 1);
constexpr char kCtrlZ = 26;
constexpr auto kCrLf = std::bit_cast<std::uint16_t>(std::array<char, 2>{'\r', '\n'});
// How long one wait for a slow deck lasts before Ctrl-Break is looked at.
constexpr int kWaitSliceMs = 50;

std::size_t find(const DeckReader& reader, char c, std::size_t from, std::size_t to) {
  const char* data = reader.buffer.data();
  const void* found = std::memchr(data + from, c, to - from);
  return found ? static_cast<std::size_t>(static_cast<const char*>(found) - data) : to;
}

// The line-end search in the block (kernels/byte_kernels.h), which may read past
// `to` into the slack.
template <LineStop stop>
std::size_t findStop(const DeckReader& reader, std::size_t from, std::size_t to) {
  assert(to + kLineEndSearchOverrun <= reader.buffer.readable());
  return findLineEnd<stop>(reader.buffer.data(), from, to);
}

// Looked for a window at a time from `position`: the usual line's own
// search stops at NULs and Ctrl-Z, so only the lines read the other way
// need `special`, and they pay only for the bytes they come to.
constexpr std::size_t kSpecialWindow = 4096;

bool isSpecial(char c) { return c == '\0' || c == kCtrlZ; }

void findSpecial(DeckReader& reader) {
  const std::size_t to = std::min(reader.end, reader.position + kSpecialWindow);
  const std::size_t nul = find(reader, '\0', reader.position, to);
  reader.special = find(reader, kCtrlZ, reader.position, nul);
}

DeckRead failed(Failure f) { return DeckRead(DeckRead::failed, f); }

// Reads the next block; on return `position` == `end` only at the end of
// the file.  DeckRead::line when it has read.
DeckRead refill(DeckReader& reader) {
  bool waited = false;
  for (;;) {
    if (reader.keyboard != nullptr && reader.keyboard->breakPending())
      return DeckRead::breakPending;
    const ReadResult read = reader.file.read(reader.buffer.data(), reader.buffer.size());
    if (read.noDataYet) {
      if (!waited && reader.beforeWait) reader.beforeWait();
      waited = true;
      if (const Failure w = reader.file.waitForData(kWaitSliceMs); w != kOk)
        return failed(w);
      continue;
    }
    if (read.failure != kOk) return failed(read.failure);
    // The block is never cleared as a whole: only the bytes past the data
    // that the line-end search reads are set.
    std::memset(reader.buffer.data() + read.got, 0, kSearchSlack);
    reader.position = 0;
    reader.end = read.got;
    if (read.got == 0) reader.ended = true;
    reader.special = 0;
    return DeckRead::line;
  }
}

// Makes the next byte of data, a NUL included, the one at `position`;
// `available` false at the end of the data.  DeckRead::line unless a read
// stopped it.
DeckRead nextByteSlowly(DeckReader& reader, bool& available) {
  for (;;) {
    // `special` is behind, or the end of a window with neither byte in it:
    // the looking goes on from here.
    if (reader.position < reader.end &&
        (reader.position > reader.special || !isSpecial(reader.buffer.data()[reader.position]))) {
      findSpecial(reader);
      if (reader.position < reader.special) {
        available = true;
        return DeckRead::line;
      }
    }
    if (reader.position < reader.end) {
      if (reader.buffer.data()[reader.position] == kCtrlZ) {
        reader.ended = true;
        reader.position = reader.end = reader.special = 0;
      } else {
        available = true;
        return DeckRead::line;
      }
    }
    if (reader.ended) {
      available = false;
      return DeckRead::line;
    }
    if (const DeckRead r = refill(reader); r != DeckRead::line) return r;
  }
}

inline DeckRead nextByte(DeckReader& reader, bool& available) {
  if (reader.position < reader.special) {
    available = true;
    return DeckRead::line;
  }
  return nextByteSlowly(reader, available);
}

// The usual line lies in the block, holds no line feed, NUL or Ctrl-Z and
// ends in CR LF: it is handed out where it stands, with no copy.  False,
// with nothing changed, for every other line.  One search stops at every
// byte from NUL to Ctrl-Z, so that looking for line feeds, NULs and
// Ctrl-Z costs the usual line nothing; the others of them (a tab) only go
// on with the search.  The line end's two bytes are compared at once, the second
// readable in any case (the slack): a line feed there lies in the block,
// as the slack's bytes are NULs.
bool readPlainLine(DeckReader& reader, RawLine& line) {
  const std::size_t start = reader.position;
  const std::size_t blockEnd = reader.end;
  if (start >= blockEnd) return false;
  const char* data = reader.buffer.data();
  std::size_t p = findStop<LineStop::control>(reader, start, blockEnd);
  for (;;) {
    if (p >= blockEnd) return false;
    std::uint16_t end;
    std::memcpy(&end, data + p, sizeof end);
    if (end == kCrLf) [[likely]] break;
    const char c = data[p];
    if (c == '\r' || c == '\n' || c == '\0' || c == kCtrlZ) return false;
    p = findStop<LineStop::control>(reader, p + 1, blockEnd);
  }
  reader.position = p + 2;
  const std::size_t n = p - start;
  reader.buffer.hold(line, start, n < reader.keep ? n : reader.keep, n);
  return true;
}

// The line reader for every other line; also the one that finds the line
// feeds a line holds.  The first line's copy fails with 62 when there is
// no data left.  (A copy each, so that the usual line's is made for it.)
template <bool kFirst>
DeckRead readLine(DeckReader& reader, RawLine& line) {
  bool available = false;
  if (const DeckRead r = nextByte(reader, available); r != DeckRead::line) return r;
  if (!available) return kFirst ? failed(kInputPastEndOfFile) : DeckRead::ended;
  if (kFirst) {
    const std::size_t n = std::min(reader.end - reader.position, kDeckStartJudged);
    reader.observed.saved = judgeDeckStart({reader.buffer.data() + reader.position, n});
  }
  const std::size_t keep = reader.keep;
  char* const copy = reader.line.data();
  std::size_t kept = 0;
  std::uint64_t length = 0;
  bool afterLineFeed = false;
  bool holdsLineFeed = false;
  for (;;) {
    if (const DeckRead r = nextByte(reader, available); r != DeckRead::line) return r;
    if (!available) break;
    // Ordinary bytes, the bulk of every line, are taken a run at a time: up
    // to the next carriage return, NUL or Ctrl-Z.
    const char* data = reader.buffer.data();
    const std::size_t start = reader.position;
    const std::size_t p =
        std::min(findStop<LineStop::carriageReturn>(reader, start, reader.special), reader.special);
    const std::size_t n = p - start;
    if (n > 0) {
      const std::size_t room = keep - kept;
      const std::size_t taken = n < room ? n : room;
      std::memcpy(copy + kept, data + start, taken);
      kept += taken;
      length += n;
      afterLineFeed = data[p - 1] == '\n';
      // Once found, a line feed is not looked for again in the line.
      if (!holdsLineFeed) holdsLineFeed = std::memchr(data + start, '\n', n) != nullptr;
    }
    reader.position = p;
    if (p == reader.special) {
      // A NUL is no character, so a line feed before it still counts as
      // the byte before whatever follows the NULs.
      if (p < reader.end && data[p] == '\0') {
        reader.position = skipNuls(data, p, reader.end);
        findSpecial(reader);
      }
      continue;
    }
    ++reader.position;
    if (afterLineFeed) {
      if (kept < keep) copy[kept++] = '\r';
      ++length;
      afterLineFeed = false;
      continue;
    }
    if (const DeckRead r = nextByte(reader, available); r != DeckRead::line) return r;
    if (available && reader.buffer.data()[reader.position] == '\n') ++reader.position;
    break;
  }
  if (LineFeedLines& tally = reader.observed.lineFeedLines; holdsLineFeed) {
    if (tally.count++ == 0) tally.first = reader.linesTaken != nullptr ? *reader.linesTaken + 1 : 0;
  }
  reader.line.hold(line, 0, kept, length);
  return DeckRead::line;
}

}  // namespace

DeckSaved judgeDeckStart(std::string_view start) {
  start = start.substr(0, kDeckStartJudged);
  if (start.starts_with("\xEF\xBB\xBF")) return DeckSaved::withUtf8Mark;
  if (start.starts_with("\xFF\xFE")) return DeckSaved::asMarkedUtf16LittleEndian;
  if (start.starts_with("\xFE\xFF")) return DeckSaved::asMarkedUtf16BigEndian;
  if (start.size() < 2) return DeckSaved::asBytes;
  bool nulAt[2] = {true, true};
  for (std::size_t i = 0; i < start.size(); ++i) nulAt[i % 2] = nulAt[i % 2] && start[i] == '\0';
  // The high byte of a character below 256 is the NUL: first when big-endian.
  if (nulAt[0] == nulAt[1]) return DeckSaved::asBytes;
  return nulAt[0] ? DeckSaved::asUtf16BigEndian : DeckSaved::asUtf16LittleEndian;
}

DeckReader::DeckReader(InputFile& input, std::size_t keepLimit)
    : file(input), buffer(kBlockSize, kSearchSlack), keep(keepLimit), line(keepLimit) {}

DeckRead readDeckLine(DeckReader& reader, RawLine& line) {
  if (readPlainLine(reader, line)) return DeckRead::line;
  return readLine<false>(reader, line);
}

DeckRead readFirstDeckLine(DeckReader& reader, RawLine& line) {
  return readLine<true>(reader, line);
}

}  // namespace cardtag
