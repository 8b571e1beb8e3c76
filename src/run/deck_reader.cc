#include "run/deck_reader.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

namespace cardtag {

namespace {

constexpr std::size_t kBlockSize = 64 * 1024;
// Bytes after the block that the line-end search may read (and ignore);
// they also keep a line's readable bytes (card.h) inside the buffer.
constexpr std::size_t kSearchSlack = 32;
static_assert(kSearchSlack >= kRawLineReadable);
constexpr char kCtrlZ = 26;
// How long one wait for a slow deck lasts before Ctrl-Break is looked at.
constexpr int kWaitSliceMs = 50;

std::size_t find(const DeckReader& reader, char c, std::size_t from, std::size_t to) {
  const void* found = std::memchr(reader.buffer.get() + from, c, to - from);
  return found ? static_cast<std::size_t>(static_cast<const char*>(found) - reader.buffer.get())
               : to;
}

// The first carriage return in [from, to), or, when there is none, a
// position at or after `to` (a carriage return in the slack past it, or
// `to` itself).  Lines are short: a call of memchr costs more than the
// search, so 32 bytes are compared at a time inline, reading up to 31
// bytes past `to` into the slack.
std::size_t findLineEnd(const DeckReader& reader, std::size_t from, std::size_t to) {
#if defined(__SSE2__) || defined(_M_X64)
  const char* data = reader.buffer.get();
  const __m128i cr = _mm_set1_epi8('\r');
  for (std::size_t p = from; p < to; p += 32) {
    const auto* at = reinterpret_cast<const __m128i*>(data + p);
    const auto low =
        static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(at), cr)));
    const auto high =
        static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(at + 1), cr)));
    if (const std::uint32_t mask = low | high << 16; mask != 0) {
      return p + static_cast<std::size_t>(std::countr_zero(mask));
    }
  }
  return to;
#else
  return find(reader, '\r', from, to);
#endif
}

void findSpecial(DeckReader& reader) {
  const std::size_t nul = find(reader, '\0', reader.position, reader.end);
  reader.special = find(reader, kCtrlZ, reader.position, nul);
}

// The first byte at or after `from` that is not a NUL, 32 bytes at a time:
// a deck padded with megabytes of NULs costs no more than reading it.
std::size_t skipNuls(const char* data, std::size_t from, std::size_t to) {
  while (to - from >= 32) {
    std::uint64_t w[4];
    std::memcpy(w, data + from, sizeof w);
    if ((w[0] | w[1] | w[2] | w[3]) != 0) break;
    from += 32;
  }
  while (from < to && data[from] == '\0') ++from;
  return from;
}

DeckRead failed(DeckReader& reader, Failure f) {
  reader.failure = f;
  return DeckRead::failed;
}

// Reads the next block; on return `position` == `end` only at the end of
// the file.  DeckRead::line when it has read.
DeckRead refill(DeckReader& reader) {
  bool waited = false;
  for (;;) {
    if (reader.keyboard != nullptr && reader.keyboard->breakPending())
      return DeckRead::breakPending;
    const ReadResult read = reader.file.read(reader.buffer.get(), kBlockSize);
    if (read.noDataYet) {
      if (!waited && reader.beforeWait) reader.beforeWait();
      waited = true;
      if (const Failure w = reader.file.waitForData(kWaitSliceMs); w != kOk)
        return failed(reader, w);
      continue;
    }
    if (read.failure != kOk) return failed(reader, read.failure);
    // The block is never cleared as a whole: only the bytes past the data
    // that the line-end search reads are set.
    std::memset(reader.buffer.get() + read.got, 0, kSearchSlack);
    reader.position = 0;
    reader.end = read.got;
    if (read.got == 0) reader.ended = true;
    findSpecial(reader);
    return DeckRead::line;
  }
}

// Makes the next byte of data, a NUL included, the one at `position`;
// `available` false at the end of the data.  DeckRead::line unless a read
// stopped it.
DeckRead nextByteSlowly(DeckReader& reader, bool& available) {
  for (;;) {
    if (reader.position < reader.end) {
      if (reader.buffer[reader.position] == kCtrlZ) {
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

// The usual line lies in the block before the next NUL or Ctrl-Z, ends in
// a carriage return that no line feed stands before, and has the byte
// after that in the block too: it is handed out where it stands, with no
// copy.  False, with nothing changed, for every other line.
bool readPlainLine(DeckReader& reader, RawLine& line) {
  const std::size_t start = reader.position;
  if (start >= reader.special) return false;
  const char* data = reader.buffer.get();
  const std::size_t p = findLineEnd(reader, start, reader.special);
  if (p + 1 >= reader.special || (p > start && data[p - 1] == '\n')) return false;
  reader.position = data[p + 1] == '\n' ? p + 2 : p + 1;
  const std::size_t n = p - start;
  line.data = data + start;
  line.kept = n < reader.keep ? n : reader.keep;
  line.length = n;
  return true;
}

// The line reader; the first line's copy also counts its line feeds and
// says how it ended, so that no other line pays for that.
template <bool kFirst>
DeckRead readLine(DeckReader& reader, RawLine& line, FirstLine* first) {
  bool available = false;
  if (const DeckRead r = nextByte(reader, available); r != DeckRead::line) return r;
  if (!available) return kFirst ? failed(reader, kInputPastEndOfFile) : DeckRead::ended;
  const std::size_t keep = reader.keep;
  std::size_t kept = 0;
  std::uint64_t length = 0;
  bool afterLineFeed = false;
  bool byCarriageReturn = false;
  for (;;) {
    if (const DeckRead r = nextByte(reader, available); r != DeckRead::line) return r;
    if (!available) break;
    // Ordinary bytes, the bulk of every line, are taken a run at a time: up
    // to the next carriage return, NUL or Ctrl-Z.
    const char* data = reader.buffer.get();
    const std::size_t start = reader.position;
    const std::size_t p = std::min(findLineEnd(reader, start, reader.special), reader.special);
    const std::size_t n = p - start;
    if (n > 0) {
      const std::size_t room = keep - kept;
      const std::size_t taken = n < room ? n : room;
      std::memcpy(reader.line.get() + kept, data + start, taken);
      kept += taken;
      length += n;
      afterLineFeed = data[p - 1] == '\n';
      if constexpr (kFirst)
        first->lineFeeds += static_cast<std::uint64_t>(std::count(data + start, data + p, '\n'));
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
      if (kept < keep) reader.line[kept++] = '\r';
      ++length;
      afterLineFeed = false;
      continue;
    }
    if (const DeckRead r = nextByte(reader, available); r != DeckRead::line) return r;
    if (available && reader.buffer[reader.position] == '\n') ++reader.position;
    byCarriageReturn = true;
    break;
  }
  if constexpr (kFirst) {
    first->read = true;
    first->endedByCarriageReturn = byCarriageReturn;
  }
  line.data = reader.line.get();
  line.kept = kept;
  line.length = length;
  return DeckRead::line;
}

}  // namespace

DeckReader::DeckReader(InputFile& input, std::size_t keepLimit)
    : file(input),
      buffer(std::make_unique_for_overwrite<char[]>(kBlockSize + kSearchSlack)),
      keep(keepLimit),
      line(std::make_unique<char[]>(std::max(keepLimit, kRawLineReadable))) {}

DeckRead readDeckLine(DeckReader& reader, RawLine& line) {
  if (readPlainLine(reader, line)) return DeckRead::line;
  return readLine<false>(reader, line, nullptr);
}

DeckRead readFirstDeckLine(DeckReader& reader, RawLine& line, FirstLine& first) {
  return readLine<true>(reader, line, &first);
}

}  // namespace cardtag
