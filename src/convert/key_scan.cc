#include "convert/key_scan.h"

#include <algorithm>
#include <numeric>

namespace cardtag {

namespace {

// Nodes with more children than this get a row of firstAtLeast.
constexpr std::int32_t kScannedChildren = 4;

}  // namespace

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

// The nodes are made breadth first: a node's children are made together,
// so they stand side by side in `children`, and every node stands after
// its parent.  The smallest table numbers beneath each child are then
// gathered from the last node back to the root.
KeyIndex buildKeyIndex(const CardTypeTable& table) {
  KeyIndex index;
  const std::size_t count = table.entries.size();
  std::vector<std::string_view> keys;  // index: table number - 1, until sorted
  keys.reserve(count);
  for (const CardType& entry : table.entries) {
    keys.push_back(entry.key());
    index.maxKeyLength = std::max(index.maxKeyLength, keys.back().size());
    index.keyHoldsSpace = index.keyHoldsSpace || keys.back().find(' ') != std::string_view::npos;
  }
  std::vector<std::int16_t> order(count);  // table numbers sorted by key, then number
  std::iota(order.begin(), order.end(), std::int16_t{1});
  const auto less = [](std::string_view a, std::string_view b) { return compareText(a, b) < 0; };
  // A table kept in key order, as the table tool writes it, is in order
  // already.
  if (!std::is_sorted(keys.begin(), keys.end(), less)) {
    std::stable_sort(order.begin(), order.end(), [&](std::int16_t a, std::int16_t b) {
      return less(keys[a - 1], keys[b - 1]);
    });
    for (std::size_t i = 0; i < count; ++i) keys[i] = table.entry(order[i]).key();
  }

  // Every node but the root holds a key or parts two or more groups of
  // keys: at most two nodes a key, and the root.  A node is made when its
  // turn comes, in the order its parent asked for it.
  struct Pending {
    std::size_t lo, hi;  // its keys: keys[lo, hi), all with its prefix
    std::int32_t depth;
  };
  std::vector<Pending> pending;  // index: node
  pending.reserve(2 * count + 1);
  index.nodes.reserve(2 * count + 1);
  index.children.reserve(2 * count);
  index.ends.reserve(count);
  pending.push_back({0, count, 0});
  for (std::size_t n = 0; n < pending.size(); ++n) {
    const Pending at = pending[n];
    KeyIndex::Node node;
    node.depth = at.depth;
    node.firstEnd = static_cast<std::int32_t>(index.ends.size());
    node.firstChild = static_cast<std::int32_t>(index.children.size());
    const auto depth = static_cast<std::size_t>(at.depth);
    std::size_t i = at.lo;
    if (i < at.hi) node.label = keys[i].data();  // else the root of an empty table
    for (; i < at.hi && keys[i].size() == depth; ++i) index.ends.push_back(order[i]);
    while (i < at.hi) {
      const char b = keys[i][depth];
      std::size_t j = i + 1;
      while (j < at.hi && keys[j][depth] == b) ++j;
      const std::string_view first = keys[i], last = keys[j - 1];
      std::size_t common = depth + 1;
      while (common < first.size() && common < last.size() && first[common] == last[common])
        ++common;
      KeyIndex::Child child;
      child.byte = static_cast<unsigned char>(b);
      child.node = static_cast<std::int32_t>(pending.size());
      index.children.push_back(child);
      pending.push_back({i, j, static_cast<std::int32_t>(common)});
      i = j;
    }
    node.endCount = static_cast<std::int32_t>(index.ends.size()) - node.firstEnd;
    node.childCount = static_cast<std::int32_t>(index.children.size()) - node.firstChild;
    index.nodes.push_back(node);
  }
  std::vector<std::int16_t> smallestBeneath(index.nodes.size());
  for (std::size_t n = index.nodes.size(); n-- > 0;) {
    const KeyIndex::Node& node = index.nodes[n];
    std::int16_t suffix = kNoStop;
    for (std::int32_t c = node.childCount; c-- > 0;) {
      KeyIndex::Child& child = index.children[node.firstChild + c];
      child.subtreeMin = smallestBeneath[child.node];
      suffix = std::min(suffix, child.subtreeMin);
      child.suffixMin = suffix;
    }
    // A node's ends share one key and stand in table order: the first is
    // the smallest.
    if (node.endCount > 0) suffix = std::min(suffix, index.ends[node.firstEnd]);
    smallestBeneath[n] = suffix;
  }

  std::size_t rows = 0;
  for (std::size_t n = 0; n < index.nodes.size(); ++n)
    rows += n == 0 || index.nodes[n].childCount > kScannedChildren;
  index.firstAtLeast.resize(rows);
  for (std::size_t n = 0, row = 0; n < index.nodes.size(); ++n) {
    KeyIndex::Node& node = index.nodes[n];
    if (n != 0 && node.childCount <= kScannedChildren) continue;
    node.lookup = static_cast<std::int32_t>(row);
    // Child s covers the bytes above the one before it, up to its own.
    std::int16_t* const firstAtLeast = index.firstAtLeast[row++].data();
    int b = 0;
    for (std::int32_t slot = 0; slot < node.childCount; ++slot) {
      const int byte = index.children[node.firstChild + slot].byte;
      for (; b <= byte; ++b) firstAtLeast[b] = static_cast<std::int16_t>(slot);
    }
    for (; b < 256; ++b) firstAtLeast[b] = static_cast<std::int16_t>(node.childCount);
  }
  return index;
}

void indexedKeyScan(const KeyIndex& index, std::string_view line, MatchList& matches) {
  // Matches are gathered along the path and put in table order at the end;
  // in a table in ascending key order they arrive in order already.
  int found = 0;
  std::int16_t stop = kNoStop;
  const auto* bytes = reinterpret_cast<const unsigned char*>(line.data());
  const std::size_t length = line.size();
  const KeyIndex::Node* node = &index.nodes[0];
  std::size_t depth = 0;
  for (;;) {
    // Mostly none or one: the common case apart, as a widened loop's
    // set-up would cost more than the copy.
    if (node->endCount == 1) {
      matches.numbers[found++] = index.ends[node->firstEnd];
    } else {
      for (std::int32_t e = 0; e < node->endCount; ++e) {
        matches.numbers[found++] = index.ends[node->firstEnd + e];
      }
    }
    if (node->childCount == 0) break;
    const KeyIndex::Child* first = &index.children[node->firstChild];
    const KeyIndex::Child* end = first + node->childCount;
    if (depth == length) {
      // The line is a proper prefix of every key below: each is greater.
      stop = std::min(stop, first->suffixMin);
      break;
    }
    const unsigned char b = bytes[depth];
    const KeyIndex::Child* slot = first;
    if (node->lookup >= 0) {
      slot += index.firstAtLeast[node->lookup][b];
    } else {
      while (slot != end && slot->byte < b) ++slot;
    }
    if (slot == end) break;
    if (slot->byte != b) {
      stop = std::min(stop, slot->suffixMin);
      break;
    }
    if (slot + 1 != end) stop = std::min(stop, slot[1].suffixMin);
    const KeyIndex::Node* child = &index.nodes[slot->node];
    const char* label = child->label;
    const std::size_t labelEnd = static_cast<std::size_t>(child->depth);
    std::size_t i = depth + 1;
    while (i < labelEnd && i < length && bytes[i] == static_cast<unsigned char>(label[i])) ++i;
    if (i < labelEnd) {
      if (i == length || bytes[i] < static_cast<unsigned char>(label[i]))
        stop = std::min(stop, slot->subtreeMin);
      break;
    }
    node = child;
    depth = labelEnd;
  }
  // Only the entries in front of the one that ends the scan are reached.
  matches.stoppedBy = stop;
  if (found <= 1) {
    matches.count = found == 1 && matches.numbers[0] < stop ? 1 : 0;
    return;
  }
  int count = 0;
  for (int i = 0; i < found; ++i) {
    const std::int16_t k = matches.numbers[i];
    if (k >= stop) continue;
    int j = count++;
    for (; j > 0 && matches.numbers[j - 1] > k; --j) matches.numbers[j] = matches.numbers[j - 1];
    matches.numbers[j] = k;
  }
  matches.count = count;
}

}  // namespace cardtag
