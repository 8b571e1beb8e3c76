#include "convert/key_memo.h"

#include <bit>
#include <cassert>
#include <cstring>

#include "kernels/byte_kernels.h"

namespace cardtag {

static_assert(KeyScanMemo::kImageRead <= kCardWidth);
static_assert(KeyScanMemo::kImageRead == kBeginningRead);
static_assert(KeyScanMemo::kLongestKey <= KeyScanMemo::kImageRead);

KeyScanMemo makeKeyScanMemo(const KeyIndex& index) {
  KeyScanMemo memo;
  memo.used = index.maxKeyLength <= KeyScanMemo::kLongestKey;
  if (!memo.used) return memo;
  memo.cutAtSpace = !index.keyHoldsSpace;
  constexpr std::size_t kSlots = std::size_t{2} << KeyScanMemo::kSetBits;
  memo.slots = std::make_unique_for_overwrite<KeyScanMemo::Slot[]>(kSlots);
  for (std::size_t i = 0; i < kSlots; ++i) memo.slots[i].length = KeyScanMemo::kEmpty;
  return memo;
}

void rememberedKeyScan(const KeyIndex& index, KeyScanMemo& memo, std::string_view beginning,
                       const char* image, MatchList& matches) {
  if (!memo.used) {
    indexedKeyScan(index, beginning, matches);
    return;
  }
  const std::size_t n = beginning.size();
  assert(n <= KeyScanMemo::kLongestKey && std::string_view(image, n) == beginning);
  const Beginning b = loadBeginning(image, n, memo.cutAtSpace);
  const std::uint64_t low = b.low, high = b.high;
  // Any mix that spreads every byte over the top bits will do.
  const std::uint64_t hash = ((low ^ std::rotl(high, 31)) + b.length) * 0x9e3779b97f4a7c15u;
  KeyScanMemo::Slot* const set = &memo.slots[2 * (hash >> (64 - KeyScanMemo::kSetBits))];
  for (int way = 0; way < 2; ++way) {
    const KeyScanMemo::Slot& slot = set[way];
    if (slot.length == b.length && slot.low == low && slot.high == high) {
      matches.count = slot.count;
      matches.stoppedBy = slot.stoppedBy;
      std::memcpy(matches.numbers.data(), slot.numbers.data(), sizeof slot.numbers);
      return;
    }
  }
  indexedKeyScan(index, beginning.substr(0, b.length), matches);
  if (matches.count > KeyScanMemo::kRememberedMatches) return;
  std::memcpy(&set[1], &set[0], sizeof set[0]);  // an empty slot is only its length
  KeyScanMemo::Slot& slot = set[0];
  slot.low = low;
  slot.high = high;
  slot.length = static_cast<std::uint8_t>(b.length);
  slot.count = static_cast<std::uint8_t>(matches.count);
  slot.stoppedBy = matches.stoppedBy;
  std::memcpy(slot.numbers.data(), matches.numbers.data(), sizeof slot.numbers);
}

}  // namespace cardtag
