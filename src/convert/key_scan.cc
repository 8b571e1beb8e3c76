#include "convert/key_scan.h"

#include <algorithm>
#include <numeric>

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

// The places of the keys in key order, and the key at each.
struct Places {
  const KeyIndex& index;

  std::int16_t number(int place) const {
    return index.order.empty() ? static_cast<std::int16_t>(place + 1) : index.order[place];
  }
  std::string_view key(int place) const { return index.table->entry(number(place)).key(); }
  // Pre: the key at `place` is longer than `depth`.
  unsigned char byteAt(int place, std::size_t depth) const {
    return static_cast<unsigned char>(key(place)[depth]);
  }
};

// The first place in [lo, hi) whose byte at `depth` is at least b, or hi;
// every key there is longer than `depth` and they stand in key order.
// Short ranges are walked, longer ones halved.
int firstAtLeast(const Places& places, int lo, int hi, std::size_t depth, unsigned char b) {
  while (hi - lo > 8) {
    const int middle = lo + (hi - lo) / 2;
    if (places.byteAt(middle, depth) < b) {
      lo = middle + 1;
    } else {
      hi = middle;
    }
  }
  while (lo < hi && places.byteAt(lo, depth) < b) ++lo;
  return lo;
}

}  // namespace

KeyIndex buildKeyIndex(const CardTypeTable& table) {
  KeyIndex index;
  index.table = &table;
  const int count = table.count();
  bool inOrder = true;
  std::string_view before;
  for (int n = 1; n <= count; ++n) {
    const std::string_view key = table.entry(n).key();
    index.maxKeyLength = std::max(index.maxKeyLength, key.size());
    index.keyHoldsSpace = index.keyHoldsSpace || key.find(' ') != std::string_view::npos;
    inOrder = inOrder && (n == 1 || compareText(before, key) <= 0);
    before = key;
  }
  if (!inOrder) {
    index.order.resize(static_cast<std::size_t>(count));
    std::iota(index.order.begin(), index.order.end(), std::int16_t{1});
    std::stable_sort(index.order.begin(), index.order.end(), [&](std::int16_t a, std::int16_t b) {
      return compareText(table.entry(a).key(), table.entry(b).key()) < 0;
    });
    index.smallestFrom.assign(static_cast<std::size_t>(count) + 1, kNoStop);
    for (int p = count; p-- > 0;) {
      index.smallestFrom[p] = std::min(index.smallestFrom[p + 1], index.order[p]);
    }
  }
  const Places places{index};
  int place = 0;
  while (place < count && places.key(place).empty()) ++place;
  for (int b = 0; b < 256; ++b) {
    while (place < count && places.byteAt(place, 0) < b) ++place;
    index.firstFrom[b] = static_cast<std::int16_t>(place);
  }
  index.firstFrom[256] = static_cast<std::int16_t>(count);
  return index;
}

void indexedKeyScan(const KeyIndex& index, std::string_view line, MatchList& matches) {
  const Places places{index};
  const auto* bytes = reinterpret_cast<const unsigned char*>(line.data());
  const std::size_t length = line.size();
  std::int16_t* const found = matches.numbers.data();
  int count = 0;
  // The keys at [lo, hi) all begin with the line's first `depth` bytes;
  // the ones before lo are less than the line, the ones from hi greater.
  int lo = 0, hi = index.table->count(), place = 0;
  for (std::size_t depth = 0;; ++depth) {
    // A key of exactly that length begins the line, and comes first.
    while (lo < hi && places.key(lo).size() == depth) found[count++] = static_cast<std::int16_t>(lo++);
    if (lo == hi || depth == length) {
      place = lo;
      break;
    }
    if (hi - lo == 1) {
      // One key left: the rest of it against the rest of the line.
      const std::string_view key = places.key(lo);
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
      first = firstAtLeast(places, lo, hi, depth, b);
      last = b == 255 ? hi : firstAtLeast(places, first, hi, depth, static_cast<unsigned char>(b + 1));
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
  if (index.order.empty()) {
    matches.stoppedBy = place < index.table->count() ? static_cast<std::int16_t>(place + 1) : kNoStop;
    for (int i = 0; i < count; ++i) found[i] = static_cast<std::int16_t>(found[i] + 1);
    matches.count = count;
    return;
  }
  const std::int16_t stop = index.smallestFrom[place];
  matches.stoppedBy = stop;
  int kept = 0;
  for (int i = 0; i < count; ++i) {
    const std::int16_t k = index.order[found[i]];
    if (k >= stop) continue;
    int j = kept++;
    for (; j > 0 && found[j - 1] > k; --j) found[j] = found[j - 1];
    found[j] = k;
  }
  matches.count = kept;
}

}  // namespace cardtag
