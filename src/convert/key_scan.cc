#include "convert/key_scan.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace cardtag {

void plainKeyScan(const CardTypeTable& table, std::string_view line, MatchList& matches) {
  matches.count = 0;
  matches.stoppedBy = kNoStop;
  for (int k = 1; k <= table.count(); ++k) {
    const CardType& entry = table.entry(k);
    const std::size_t n = static_cast<std::size_t>(entry.keyLength);
    const int order = compareText(line.substr(0, std::min(n, line.size())), entry.key());
    if (order < 0) {
      matches.stoppedBy = static_cast<std::int16_t>(k);
      return;
    }
    if (order == 0) matches.numbers[matches.count++] = static_cast<std::int16_t>(k);
  }
}

namespace {

// Pre: the key at `place` is longer than `depth`.
unsigned char byteAt(const KeyIndex& index, int place, std::size_t depth) {
  return static_cast<unsigned char>(index.keys[static_cast<std::size_t>(place)].bytes[depth]);
}

// The first place in [lo, hi) whose byte at `depth` is at least b, or hi;
// every key there is longer than `depth` and they stand in key order.
// Short ranges are walked, longer ones halved.
int firstAtLeast(const KeyIndex& index, int lo, int hi, std::size_t depth, unsigned char b) {
  while (hi - lo > 8) {
    const int middle = lo + (hi - lo) / 2;
    if (byteAt(index, middle, depth) < b) {
      lo = middle + 1;
    } else {
      hi = middle;
    }
  }
  while (lo < hi && byteAt(index, lo, depth) < b) ++lo;
  return lo;
}

constexpr std::uint64_t kSpaces = 0x2020202020202020u;

constexpr std::uint64_t reverseBytes(std::uint64_t x) {
  x = (x & 0x00ff00ff00ff00ffu) << 8 | ((x >> 8) & 0x00ff00ff00ff00ffu);
  x = (x & 0x0000ffff0000ffffu) << 16 | ((x >> 16) & 0x0000ffff0000ffffu);
  return x << 32 | x >> 32;
}

// A key's first eight bytes as a number whose order is the keys' order:
// the first byte highest, the bytes past the key zero (less than any byte
// a key may hold, which is never a NUL).  Eight bytes are readable there.
std::uint64_t headOf(const KeyIndex::Key& key) {
  std::uint64_t word;
  std::memcpy(&word, key.bytes, sizeof word);
  if constexpr (std::endian::native == std::endian::little) word = reverseBytes(word);
  if (key.length < 8) word &= ~(~std::uint64_t{0} >> (8 * key.length));
  return word;
}

// Whether the key holds a space, from its head when it is that short.
bool holdsSpace(const KeyIndex::Key& key, std::uint64_t head) {
  if (key.length > 8) return std::string_view(key.bytes, key.length).find(' ') != std::string_view::npos;
  // A byte that is a space is zero after the XOR; the bytes past the key,
  // zero in the head, are not.
  const std::uint64_t x = head ^ kSpaces;
  return ((x - 0x0101010101010101u) & ~x & 0x8080808080808080u) != 0;
}

}  // namespace

KeyIndex buildKeyIndex(const CardTypeTable& table) {
  KeyIndex index;
  const int count = table.count();
  index.keys.reserve(static_cast<std::size_t>(count));
  std::uint64_t before = 0;
  for (int n = 1; n <= count; ++n) {
    const CardType& entry = table.entry(n);
    const KeyIndex::Key key{entry.name.data(), entry.keyLength, static_cast<std::int16_t>(n)};
    index.keys.push_back(key);
    index.maxKeyLength = std::max(index.maxKeyLength, static_cast<std::size_t>(key.length));
    // Checked a word at a time: heads in order decide, equal heads of
    // longer keys need their whole keys.
    const std::uint64_t head = headOf(key);
    index.keyHoldsSpace = index.keyHoldsSpace || holdsSpace(key, head);
    if (n > 1 && index.inOrder && head <= before) {
      const KeyIndex::Key& last = index.keys[static_cast<std::size_t>(n - 2)];
      index.inOrder = head == before && compareText({last.bytes, static_cast<std::size_t>(last.length)},
                                                   {key.bytes, static_cast<std::size_t>(key.length)}) <= 0;
    }
    before = head;
  }
  if (!index.inOrder) {
    const auto less = [](const KeyIndex::Key& a, const KeyIndex::Key& b) {
      return compareText({a.bytes, static_cast<std::size_t>(a.length)},
                         {b.bytes, static_cast<std::size_t>(b.length)}) < 0;
    };
    std::stable_sort(index.keys.begin(), index.keys.end(), less);
    index.smallestFrom.assign(static_cast<std::size_t>(count) + 1, kNoStop);
    for (int p = count; p-- > 0;) {
      index.smallestFrom[p] = std::min(index.smallestFrom[p + 1], index.keys[p].number);
    }
  }
  int place = 0;
  while (place < count && index.keys[static_cast<std::size_t>(place)].length == 0) ++place;
  for (int b = 0; b < 256; ++b) {
    while (place < count && byteAt(index, place, 0) < b) ++place;
    index.firstFrom[b] = static_cast<std::int16_t>(place);
  }
  index.firstFrom[256] = static_cast<std::int16_t>(count);
  return index;
}

void indexedKeyScan(const KeyIndex& index, std::string_view line, MatchList& matches) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(line.data());
  const std::size_t length = line.size();
  std::int16_t* const found = matches.numbers.data();
  int count = 0;
  // The keys at [lo, hi) all begin with the line's first `depth` bytes;
  // the ones before lo are less than the line, the ones from hi greater.
  const int keyCount = static_cast<int>(index.keys.size());
  int lo = 0, hi = keyCount, place = 0;
  for (std::size_t depth = 0;; ++depth) {
    // A key of exactly that length begins the line, and comes first.
    while (lo < hi && static_cast<std::size_t>(index.keys[static_cast<std::size_t>(lo)].length) == depth)
      found[count++] = static_cast<std::int16_t>(lo++);
    if (lo == hi || depth == length) {
      place = lo;
      break;
    }
    if (hi - lo == 1) {
      // One key left: the rest of it against the rest of the line.
      const KeyIndex::Key& held = index.keys[static_cast<std::size_t>(lo)];
      const std::string_view key(held.bytes, static_cast<std::size_t>(held.length));
      std::size_t i = depth;
      while (i < key.size() && i < length && static_cast<unsigned char>(key[i]) == bytes[i]) ++i;
      if (i == key.size()) {
        found[count++] = static_cast<std::int16_t>(lo);
        place = lo + 1;
      } else {
        place = i == length || static_cast<unsigned char>(key[i]) > bytes[i] ? lo : lo + 1;
      }
      break;
    }
    const unsigned char b = bytes[depth];
    int first, last;
    if (depth == 0) {
      first = index.firstFrom[b];
      last = index.firstFrom[b + 1];
    } else {
      first = firstAtLeast(index, lo, hi, depth, b);
      last = b == 255 ? hi : firstAtLeast(index, first, hi, depth, static_cast<unsigned char>(b + 1));
    }
    if (first == last) {
      place = first;
      break;
    }
    lo = first;
    hi = last;
  }
  // The keys from `place` on are greater than the line: the first of them
  // in table order ends the scan, and only the matches before it count.
  if (index.inOrder) {
    matches.stoppedBy = place < keyCount ? static_cast<std::int16_t>(place + 1) : kNoStop;
    for (int i = 0; i < count; ++i) found[i] = static_cast<std::int16_t>(found[i] + 1);
    matches.count = count;
    return;
  }
  const std::int16_t stop = index.smallestFrom[place];
  matches.stoppedBy = stop;
  int kept = 0;
  for (int i = 0; i < count; ++i) {
    const std::int16_t k = index.keys[static_cast<std::size_t>(found[i])].number;
    if (k >= stop) continue;
    int j = kept++;
    for (; j > 0 && found[j - 1] > k; --j) found[j] = found[j - 1];
    found[j] = k;
  }
  matches.count = kept;
}

}  // namespace cardtag
