// The key scan: which table entries' keys a line matches.
//
// The rule is an ordered scan: for each entry k in table order, let L be
// the line's first keyLength(k) characters (all of it when shorter) and E
// entry k's key.  When L < E the scan ends at once; when L == E, k matches.
//
// plainKeyScan() is that rule as written, kept as the reference.
// indexedKeyScan() gives exactly the same MatchList with a search of the
// keys in key order: an entry ends the scan exactly when its key is
// greater than the line, so the scan stops at the smallest table number
// among the keys past the line's place in that order, and the matches are
// the keys before that place that begin the line.  The place is found
// byte by byte, each step narrowing the keys that share the line's first
// bytes, as they stand in the table when it is in key order (as
// `cardtag-table build --sort` writes it).
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "cardtable/card_type_table.h"

namespace cardtag {

// Greater than every table number.
inline constexpr std::int16_t kNoStop = kMaxCardTypes + 1;

struct MatchList {
  std::int16_t count = 0;
  // The entry whose key ended the scan (the line's first keyLength
  // characters less than its key); kNoStop when the scan ran to the end.
  std::int16_t stoppedBy = kNoStop;
  // Table numbers in table order.  (The list's first bytes are laid out as
  // a remembered scan keeps them, key_memo.h, which gives them back in one
  // copy.)
  std::array<std::int16_t, kMaxCardTypes> numbers;
};

// `line` must hold at least the first maxKeyLength characters of the raw
// line (or all of it), as for both scans below.
void plainKeyScan(const CardTypeTable& table, std::string_view line, MatchList& matches);

struct KeyIndex {
  // A key where the search reads it: its bytes (in the table's own, which
  // hold kNameSlack readable bytes past every name) and its table number.
  struct Key {
    const char* bytes;
    std::int16_t length;
    std::int16_t number;
  };
  // The keys in key order (ties in table order), at their places.
  std::vector<Key> keys;
  // Whether that is table order, place p holding table number p + 1.
  bool inOrder = true;
  // For a table out of key order: the smallest table number at place p or
  // after it, kNoStop past the last.
  std::vector<std::int16_t> smallestFrom;
  // The first place whose key is not empty and begins with byte b or a
  // greater one; firstFrom[256] is the count of entries.
  std::array<std::int16_t, 257> firstFrom{};
  std::size_t maxKeyLength = 0;
  bool keyHoldsSpace = false;  // some key has a space in it
};

// The index refers to the table's names: the table must outlive it.
KeyIndex buildKeyIndex(const CardTypeTable& table);

void indexedKeyScan(const KeyIndex& index, std::string_view line, MatchList& matches);

}  // namespace cardtag
