// The key scan: which table entries' keys a line matches.
//
// The rule is an ordered scan: for each entry k in table order, let L be
// the line's first keyLength(k) characters (all of it when shorter) and E
// entry k's key.  When L < E the scan ends at once; when L == E, k matches.
//
// plainKeyScan() is that rule as written, kept as the reference.
// indexedKeyScan() gives exactly the same MatchList at a cost per line that
// does not grow with the number of entries: a compressed trie over the
// sorted keys, in which every branch knows the smallest table number
// beneath it, tells at once where the ordered scan would have stopped.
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
  int count = 0;
  // The entry whose key ended the scan (the line's first keyLength
  // characters less than its key); kNoStop when the scan ran to the end.
  std::int16_t stoppedBy = kNoStop;
  // Table numbers in table order.
  std::array<std::int16_t, kMaxCardTypes> numbers;
};

// `line` must hold at least the first maxKeyLength characters of the raw
// line (or all of it), as for both scans below.
void plainKeyScan(const CardTypeTable& table, std::string_view line, MatchList& matches);

struct KeyIndex {
  struct Node {
    std::int32_t depth = 0;       // length of the key prefix this node stands for
    const char* label = nullptr;  // a key that begins with that prefix
    std::int32_t firstChild = 0;
    std::int32_t childCount = 0;
    std::int32_t firstEnd = 0;  // table numbers whose key is exactly the prefix
    std::int32_t endCount = 0;
    std::int32_t lookup = -1;  // its row of firstAtLeast, for a node of many children
  };
  struct Child {
    unsigned char byte = 0;  // first byte of the edge below the parent
    std::int32_t node = 0;
    std::int16_t subtreeMin = 0;  // smallest table number in this child's subtree
    std::int16_t suffixMin = 0;   // smallest over this child and the siblings after it
  };

  std::vector<Node> nodes;  // nodes[0] is the root (the empty prefix)
  std::vector<Child> children;
  std::vector<std::int16_t> ends;
  // For a node of many children (the root always): the first child whose
  // byte is at least b, counted from its first child.  A node of few
  // children is searched in a short scan.
  std::vector<std::array<std::int16_t, 256>> firstAtLeast;
  std::size_t maxKeyLength = 0;
  bool keyHoldsSpace = false;  // some key has a space in it
};

// The index refers to the table's names: the table must outlive it.
KeyIndex buildKeyIndex(const CardTypeTable& table);

void indexedKeyScan(const KeyIndex& index, std::string_view line, MatchList& matches);

}  // namespace cardtag
