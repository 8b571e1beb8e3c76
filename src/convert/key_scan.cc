#include "convert/key_scan.h"

#include <algorithm>
#include <numeric>

namespace cardtag {

namespace {

// Nodes with more children than this get a row of firstAtLeast.
constexpr std::int32_t kScannedChildren = 4;

struct Builder {
  KeyIndex& index;
  std::vector<std::int16_t> order;     // table numbers sorted by key, then number
  std::vector<std::string_view> keys;  // their keys, in that order
  // The children-to-be of the nodes under construction, a run for each
  // node on the path from the root, so that no node allocates its own.
  struct Group {
    std::size_t lo, hi;
    std::int32_t depth;
  };
  std::vector<Group> groups;

  std::string_view key(std::size_t i) const { return keys[i]; }

  // Builds the node for order[lo, hi), whose keys all share `depth` bytes;
  // returns the smallest table number beneath it.
  std::int16_t build(std::int32_t nodeIndex, std::size_t lo, std::size_t hi, std::int32_t depth) {
    std::int16_t smallest = kNoStop;
    std::size_t i = lo;
    index.nodes[nodeIndex].depth = depth;
    index.nodes[nodeIndex].label = key(lo).data();
    index.nodes[nodeIndex].firstEnd = static_cast<std::int32_t>(index.ends.size());
    for (; i < hi && key(i).size() == static_cast<std::size_t>(depth); ++i) {
      index.ends.push_back(order[i]);
      smallest = std::min(smallest, order[i]);
    }
    index.nodes[nodeIndex].endCount = static_cast<std::int32_t>(i - lo);

    const std::size_t base = groups.size();
    while (i < hi) {
      const char b = key(i)[depth];
      std::size_t j = i;
      while (j < hi && key(j)[depth] == b) ++j;
      const std::string_view first = key(i), last = key(j - 1);
      std::size_t common = static_cast<std::size_t>(depth) + 1;
      while (common < first.size() && common < last.size() && first[common] == last[common])
        ++common;
      groups.push_back({i, j, static_cast<std::int32_t>(common)});
      i = j;
    }
    const std::size_t count = groups.size() - base;
    const auto firstChild = static_cast<std::int32_t>(index.children.size());
    index.nodes[nodeIndex].firstChild = firstChild;
    index.nodes[nodeIndex].childCount = static_cast<std::int32_t>(count);
    index.children.resize(index.children.size() + count);
    for (std::size_t g = 0; g < count; ++g) {
      const Group group = groups[base + g];
      const auto child = static_cast<std::int32_t>(index.nodes.size());
      index.nodes.emplace_back();
      const std::int16_t below = build(child, group.lo, group.hi, group.depth);
      KeyIndex::Child& slot = index.children[firstChild + g];
      slot.byte = static_cast<unsigned char>(key(group.lo)[depth]);
      slot.node = child;
      slot.subtreeMin = below;
      smallest = std::min(smallest, below);
    }
    groups.resize(base);
    std::int16_t suffix = kNoStop;
    for (std::size_t g = count; g-- > 0;) {
      KeyIndex::Child& slot = index.children[firstChild + g];
      suffix = std::min(suffix, slot.subtreeMin);
      slot.suffixMin = suffix;
    }
    return smallest;
  }
};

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

KeyIndex buildKeyIndex(const CardTypeTable& table) {
  KeyIndex index;
  const std::size_t count = table.entries.size();
  Builder builder{index, std::vector<std::int16_t>(count), {}, {}};
  std::iota(builder.order.begin(), builder.order.end(), std::int16_t{1});
  const auto byKey = [&](std::int16_t a, std::int16_t b) {
    return compareText(table.entry(a).key(), table.entry(b).key()) < 0;
  };
  // A table kept in key order, as the table tool writes it, is in order
  // already.
  if (!std::is_sorted(builder.order.begin(), builder.order.end(), byKey))
    std::stable_sort(builder.order.begin(), builder.order.end(), byKey);
  builder.keys.reserve(count);
  for (const std::int16_t n : builder.order) {
    builder.keys.push_back(table.entry(n).key());
    index.maxKeyLength = std::max(index.maxKeyLength, builder.keys.back().size());
  }
  // Every node but the root holds a key or parts two or more groups of
  // keys: at most two nodes a key, and the root.
  index.nodes.reserve(2 * count + 1);
  index.children.reserve(2 * count);
  index.ends.reserve(count);
  index.nodes.emplace_back();
  if (!builder.order.empty()) builder.build(0, 0, builder.order.size(), 0);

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
      std::fill(firstAtLeast + b, firstAtLeast + byte + 1, static_cast<std::int16_t>(slot));
      b = byte + 1;
    }
    std::fill(firstAtLeast + b, firstAtLeast + 256, static_cast<std::int16_t>(node.childCount));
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
