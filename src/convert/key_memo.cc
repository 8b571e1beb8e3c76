/*
 * Answers a key scan from a two-way table of earlier results, keyed by the line's beginning, and
 * falls back to indexedKeyScan on a miss. makeKeyScanMemo decides whether the index's keys are
 * short enough and sets up the slots; rememberedKeyScan looks up and fills them. Slots hold table
 * numbers but no mark of their index, so a memo must stay with the index it was made for.
 */
#include "convert/key_memo.h"

#include <bit>
#include <cassert>
#include <cstring>

namespace cardtag {

namespace {

// For n = 0 to 16: the bits of a 16-byte load that belong to its first n
// bytes, built from bytes so that they hold on either byte order.
struct Mask {
  std::uint64_t low, high;
};
// For n = 10, low is all ones and high covers only its first two bytes.
constexpr std::array<Mask, KeyScanMemo::kLongestKey + 1> kMasks = [] {
  std::array<Mask, KeyScanMemo::kLongestKey + 1> masks{};
  for (std::size_t n = 0; n < masks.size(); ++n) {
    std::array<unsigned char, 8> low{}, high{};
    for (std::size_t i = 0; i < n; ++i) (i < 8 ? low[i] : high[i - 8]) = 0xff;
    masks[n] = {std::bit_cast<std::uint64_t>(low), std::bit_cast<std::uint64_t>(high)};
  }
  return masks;
}();

static_assert(KeyScanMemo::kImageRead <= kCardWidth);
static_assert(KeyScanMemo::kImageRead == 2 * sizeof(std::uint64_t));
static_assert(KeyScanMemo::kLongestKey <= KeyScanMemo::kImageRead);

}  // namespace

KeyScanMemo makeKeyScanMemo(const KeyIndex& index) {
  KeyScanMemo memo;
  memo.used = index.maxKeyLength <= KeyScanMemo::kLongestKey;
  if (!memo.used) return memo;
  constexpr std::size_t kSlots = std::size_t{2} << KeyScanMemo::kSetBits;
  // The slots start uninitialized, so the loop below must mark each one empty before any lookup.
  memo.slots = std::make_unique_for_overwrite<KeyScanMemo::Slot[]>(kSlots);
  for (std::size_t i = 0; i < kSlots; ++i) memo.slots[i].length = KeyScanMemo::kEmpty;
  return memo;
}

void rememberedKeyScan(const KeyIndex& index, KeyScanMemo& memo, std::string_view beginning,
                       const char* image, MatchList& matches) {
  // An unused memo has no slots, so this must return before the set is addressed.
  if (!memo.used) {
    indexedKeyScan(index, beginning, matches);
    return;
  }
  const std::size_t n = beginning.size();
  assert(n <= KeyScanMemo::kLongestKey && std::string_view(image, n) == beginning);
  const char* const padded = image;
  std::uint64_t low, high;
  std::memcpy(&low, padded, sizeof low);
  std::memcpy(&high, padded + sizeof low, sizeof high);
  // Clears padding and text past the beginning, so lines that differ only there share a slot.
  low &= kMasks[n].low;
  high &= kMasks[n].high;
  // Any mix that spreads every byte over the top bits will do.
  const std::uint64_t hash = ((low ^ std::rotl(high, 31)) + n) * 0x9e3779b97f4a7c15u;
  // The top 10 bits pick a set from 0 to 1023; doubling gives its first slot.
  KeyScanMemo::Slot* const set = &memo.slots[2 * (hash >> (64 - KeyScanMemo::kSetBits))];
  for (int way = 0; way < 2; ++way) {
    const KeyScanMemo::Slot& slot = set[way];
    // Length goes first: kEmpty is 255 and n at most 16, so an empty slot fails before its unset
    // words are read.
    if (slot.length == n && slot.low == low && slot.high == high) {
      matches.count = slot.count;
      matches.stoppedBy = slot.stoppedBy;
      std::memcpy(matches.numbers.data(), slot.numbers.data(), sizeof slot.numbers);
      return;
    }
  }
  indexedKeyScan(index, beginning, matches);
  if (matches.count > KeyScanMemo::kRememberedMatches) return;
  // Must come before slot 0 is overwritten; what slot 1 held is dropped.
  std::memcpy(&set[1], &set[0], sizeof set[0]);  // an empty slot is only its length
  KeyScanMemo::Slot& slot = set[0];
  slot.low = low;
  slot.high = high;
  slot.length = static_cast<std::uint8_t>(n);
  slot.count = static_cast<std::uint8_t>(matches.count);
  slot.stoppedBy = matches.stoppedBy;
  // Copies all four numbers whatever the count; those past count mean nothing.
  std::memcpy(slot.numbers.data(), matches.numbers.data(), sizeof slot.numbers);
}

}  // namespace cardtag
