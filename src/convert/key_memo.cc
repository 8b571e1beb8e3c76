#include "convert/key_memo.h"

#include <bit>
#include <cassert>
#include <cstdlib>
#include <cstring>
#include <new>

#include "kernels/byte_kernels.h"

namespace cardtag {

static_assert(KeyScanMemo::kImageRead <= kCardWidth);
static_assert(KeyScanMemo::kImageRead == kBeginningRead);
static_assert(KeyScanMemo::kLongestKey <= KeyScanMemo::kImageRead);

KeyScanMemo makeKeyScanMemo(const KeyIndex& index) {
  KeyScanMemo memo;
  memo.used = index.maxKeyLength <= KeyScanMemo::kLongestKey;
  if (!memo.used) return memo;
  memo.cut = index.keyHoldsSpace ? SpaceCut::none : SpaceCut::atFirstSpace;
  constexpr std::size_t kSlots = std::size_t{2} << KeyScanMemo::kSetBits;
  // Large enough to come as fresh pages, which are zero already.
  static_assert(kSlots * sizeof(KeyScanMemo::Slot) >= 128 * 1024);
  void* const zeroed = std::calloc(kSlots, sizeof(KeyScanMemo::Slot));
  if (zeroed == nullptr) throw std::bad_alloc();
  memo.slots.reset(static_cast<KeyScanMemo::Slot*>(zeroed));
  return memo;
}

void KeyScanMemo::Release::operator()(Slot* slots) const { std::free(slots); }

void rememberedKeyScan(const KeyIndex& index, KeyScanMemo& memo, std::string_view beginning,
                       const char* image, MatchList& matches) {
  if (!memo.used) {
    indexedKeyScan(index, beginning, matches);
    return;
  }
  const std::size_t n = beginning.size();
  assert(n <= KeyScanMemo::kLongestKey && std::string_view(image, n) == beginning);
  const Beginning b = loadBeginning(image, n, memo.cut);
  const std::uint64_t low = b.low, high = b.high;
  const auto mark = static_cast<std::uint8_t>(b.length | KeyScanMemo::kHeld);
  // Any mix that spreads every byte over the top bits will do; the length
  // is in the bytes, zero past it.
  const std::uint64_t hash = (low ^ std::rotl(high, 31)) * 0x9e3779b97f4a7c15u;
  KeyScanMemo::Slot* const set = &memo.slots[2 * (hash >> (64 - KeyScanMemo::kSetBits))];
  for (int way = 0; way < 2; ++way) {
    const KeyScanMemo::Slot& slot = set[way];
    if (slot.mark == mark && slot.low == low && slot.high == high) {
      // The numbers past the count, the mark among them, are never read.
      std::memcpy(static_cast<void*>(&matches), &slot.count, KeyScanMemo::kAnswerBytes);
      return;
    }
  }
  indexedKeyScan(index, beginning.substr(0, b.length), matches);
  if (matches.count > KeyScanMemo::kRememberedMatches) return;
  std::memcpy(&set[1], &set[0], sizeof set[0]);  // an empty slot is only its mark
  KeyScanMemo::Slot& slot = set[0];
  slot.low = low;
  slot.high = high;
  std::memcpy(&slot.count, static_cast<const void*>(&matches), KeyScanMemo::kAnswerBytes - 2);
  slot.mark = mark;
}

}  // namespace cardtag
