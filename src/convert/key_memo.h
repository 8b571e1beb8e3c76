// Remembered key scans.
//
// The key scan reads a line's first maxKeyLength characters and nothing
// else, so lines that begin alike get the same MatchList, and a deck's lines
// begin with a small vocabulary of keys over and over.  When every key is at
// most 16 characters long, the scan of each such beginning (with at most
// kRememberedMatches matches) is kept in a table of 2048 sets of two slots
// (192 KiB: a 500-entry table's keys seldom meet three to a set) and the next
// line that begins the same way copies it: a few instructions in place of a
// walk down the index.  A new beginning takes the first slot of its set and
// moves the one there to the second; anything else is scanned every time.
// The table is taken zeroed from fresh pages, and a zero slot is an empty
// one, so that making it writes nothing and only the pages of the sets in
// use are ever touched.  The MatchList given out is always exactly what
// indexedKeyScan() gives.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "convert/card.h"
#include "convert/key_scan.h"
#include "kernels/byte_kernels.h"

namespace cardtag {

struct KeyScanMemo {
  static constexpr std::size_t kLongestKey = 16;
  // As many as fill a slot of 48 bytes: a line of keys that are prefixes
  // of each other matches one key for each of its first characters.
  static constexpr int kRememberedMatches = 13;
  static constexpr int kSetBits = 11;
  // A slot's mark: its beginning's length with this bit set; 0 is empty.
  static constexpr std::uint8_t kHeld = 0x80;
  // Bytes of the card image read at once for any beginning: the image is
  // longer, so the read stays inside it.
  static constexpr std::size_t kImageRead = 16;

  // A slot whose mark is 0 holds nothing, and nothing else of it is read.
  // From `count` on it holds what a MatchList's first bytes hold, so that
  // the answer is given back in one copy of kAnswerBytes.
  struct Slot {
    std::uint64_t low, high;  // the beginning, zero past its length
    std::int16_t count;
    std::int16_t stoppedBy;
    std::array<std::int16_t, kRememberedMatches> numbers;
    std::uint8_t mark;  // the beginning's length | kHeld, or 0
    std::uint8_t unused;
  };
  static constexpr std::size_t kAnswerBytes = 32;
  static_assert(sizeof(Slot) == 48 && offsetof(Slot, mark) == 16 + kAnswerBytes - 2);
  static_assert(offsetof(Slot, stoppedBy) - offsetof(Slot, count) ==
                    offsetof(MatchList, stoppedBy) - offsetof(MatchList, count) &&
                offsetof(Slot, numbers) - offsetof(Slot, count) ==
                    offsetof(MatchList, numbers) - offsetof(MatchList, count) &&
                offsetof(MatchList, count) == 0);

  bool used = false;  // the index's keys are short enough
  // atFirstSpace when no key holds a space, so that a beginning is cut
  // after its first space: the scan of "AB 17" and of "AB 230" is the scan
  // of "AB ".
  SpaceCut cut = SpaceCut::none;
  struct Release {
    void operator()(Slot* slots) const;
  };
  std::unique_ptr<Slot[], Release> slots;  // set s is slots 2s and 2s + 1
};

// An empty memo for `index`; it refers to nothing in it.
KeyScanMemo makeKeyScanMemo(const KeyIndex& index);

// What indexedKeyScan(index, beginning, matches) gives, for `beginning` the
// line's first maxKeyLength characters (all of it when shorter).  `image`
// is the card image's text (card.h), which begins with the same
// characters; kImageRead bytes of it are read.
void rememberedKeyScan(const KeyIndex& index, KeyScanMemo& memo, std::string_view beginning,
                       const char* image, MatchList& matches);

}  // namespace cardtag
