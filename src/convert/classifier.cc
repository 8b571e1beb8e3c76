#include "convert/classifier.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>

#include "kernels/byte_kernels.h"

namespace cardtag {

namespace {

// The image is padded with spaces, so its first 80 columns are spaces
// exactly when the line's first 80 characters are (or it is shorter).  An
// empty line needs no look at all; the others are compared a word at a
// time: most cards differ in the first eight.
bool isBlank(const CardImage& image, std::size_t kept) {
  static_assert(kBlankWidth <= kCardWidth);
  return kept == 0 || allSpaces(std::string_view(image.text, kBlankWidth));
}

// The image's first eight bytes, as one word in memory order, and a word
// of up to eight bytes the same way with its mask: a switch word is then
// compared in one instruction, with no bounds to check (the card image is
// 98 characters).
constexpr std::size_t kHeadBytes = sizeof(std::uint64_t);
static_assert(kHeadBytes <= kCardWidth);

std::uint64_t headOf(const CardImage& image) {
  std::uint64_t head;
  std::memcpy(&head, image.text, sizeof head);
  return head;
}

struct WordInHead {
  std::uint64_t value = 0, mask = 0;
};

constexpr WordInHead wordInHead(std::string_view word) {
  WordInHead w;
  for (std::size_t i = 0; i < word.size(); ++i) {
    const std::size_t shift =
        8 * (std::endian::native == std::endian::little ? i : kHeadBytes - 1 - i);
    w.value |= std::uint64_t{static_cast<unsigned char>(word[i])} << shift;
    w.mask |= std::uint64_t{0xff} << shift;
  }
  return w;
}

template <std::size_t I>
bool headStartsWithSwitch(std::uint64_t head) {
  constexpr std::string_view word = kSwitches[I].word;
  static_assert(!word.empty() && word.size() <= kHeadBytes);
  constexpr WordInHead w = wordInHead(word);
  return (head & w.mask) == w.value;
}

// The bytes a card image must begin with for the blank rule or a format
// switch to apply: a blank card begins with a space (an empty line's image
// too), a switch with its word's first character.  Any other card goes
// straight on to the rules after them, with one look at its first byte.
constexpr auto kEarlyRuleStarts = [] {
  std::array<bool, 256> starts{};
  starts[static_cast<unsigned char>(' ')] = true;
  for (const SwitchRow& row : kSwitches) starts[static_cast<unsigned char>(row.word[0])] = true;
  return starts;
}();

// The first switch the image starts with, in table order; none when none.
template <std::size_t... I>
FormatSwitch switchOf(const CardImage& image, std::index_sequence<I...>) {
  const std::uint64_t head = headOf(image);
  FormatSwitch found = FormatSwitch::none;
  static_cast<void>(
      ((headStartsWithSwitch<I>(head) && (found = kSwitches[I].formatSwitch, true)) || ...));
  return found;
}

Decision assign(const CardClassifier& classifier, Rule rule,
                FormatSwitch formatSwitch = FormatSwitch::none) {
  const std::size_t r = static_cast<std::size_t>(rule);
  const int number = classifier.assignedNumbers[r];
  if (number == 0) return {Outcome::internalError, 0, kRules[r].assignedName, rule, formatSwitch};
  return {Outcome::tagged, number, {}, rule, formatSwitch};
}

// The tie rule that gives the first matching key longer than one
// character (it assigns no name), from the rows: the one such row.
constexpr bool givesLongKey(const RuleRow& row) {
  return !row.tieStart.empty() && row.assignedName.empty();
}
static_assert(std::count_if(std::begin(kRules), std::end(kRules), givesLongKey) == 1);
constexpr Rule kLongKeyRule = std::find_if(std::begin(kRules), std::end(kRules), givesLongKey)->rule;

// The first match whose key is longer than one character; 0 for none.
int firstLongKey(const CardClassifier& classifier) {
  const MatchList& matches = classifier.matchList;
  for (int i = 0; i < matches.count; ++i) {
    if (classifier.table->entry(matches.numbers[i]).keyLength > 1) return matches.numbers[i];
  }
  return 0;
}

// A line that several entries matched.
Decision decideTie(const CardClassifier& classifier, std::string_view start,
                   FormatSwitch formatSwitch) {
  int longKey = 0;
  const Rule rule = tieRuleFor(start, [&] {
    longKey = firstLongKey(classifier);
    return longKey != 0;
  });
  if (rule == Rule::keyScan) return {Outcome::mults, 0, {}, rule, formatSwitch};
  if (rule == kLongKeyRule) return {Outcome::tagged, longKey, {}, rule, formatSwitch};
  return assign(classifier, rule, formatSwitch);
}

}  // namespace

[[gnu::noinline]] CardClassifier prepareClassifier(const CardTypeTable& table) {
  CardClassifier classifier;
  classifier.table = &table;
  classifier.keyIndex = buildKeyIndex(table);
  classifier.keyMemo = makeKeyScanMemo(classifier.keyIndex);
  classifier.tags.reserve(table.entries.size() + 1);
  classifier.tags.emplace_back();
  for (int n = 1; n <= table.count(); ++n)
    classifier.tags.push_back(taggedLineEndOf(n, table.entry(n).name));
  for (std::size_t r = 0; r < kRuleCount; ++r) {
    const std::string_view name = kRules[r].assignedName;
    for (int n = 1; n <= table.count() && !name.empty() && classifier.assignedNumbers[r] == 0; ++n) {
      if (table.entry(n).name == name) classifier.assignedNumbers[r] = n;
    }
  }
  return classifier;
}

std::size_t bytesNeededPerLine(const CardTypeTable& table) {
  std::size_t longestKey = 0;
  for (const CardType& entry : table.entries)
    longestKey = std::max(longestKey, static_cast<std::size_t>(entry.keyLength));
  return std::max(kCardWidth, longestKey);
}

std::size_t bytesNeededPerLine(const CardClassifier& classifier) {
  return std::max(kCardWidth, classifier.keyIndex.maxKeyLength);
}

Decision decideCard(CardClassifier& classifier, const RawLine& line, const CardImage& image) {
  // A line the key scan does not reach has no matches.
  FormatSwitch formatSwitch = FormatSwitch::none;
  if (kEarlyRuleStarts[static_cast<unsigned char>(image.text[0])]) {
    if (isBlank(image, line.kept())) {
      classifier.matchList.count = 0;
      return assign(classifier, Rule::blank);
    }
    formatSwitch = switchOf(image, std::make_index_sequence<std::size(kSwitches)>{});
  }
  if (formatSwitch != FormatSwitch::none) {
    classifier.freeFormat = switchRow(formatSwitch).freeFormatAfter;
  } else if (classifier.freeFormat) {
    classifier.matchList.count = 0;
    return assign(classifier, Rule::freeFormat);
  }

  MatchList& matches = classifier.matchList;
  rememberedKeyScan(classifier.keyIndex, classifier.keyMemo,
                    line.first(classifier.keyIndex.maxKeyLength), image.text, matches);
  if (matches.count == 0) return {Outcome::noMatch, 0, {}, Rule::keyScan, formatSwitch};
  if (matches.count == 1)
    return {Outcome::tagged, matches.numbers[0], {}, Rule::keyScan, formatSwitch};
  return decideTie(classifier, line.first(kTieStartWidth), formatSwitch);
}

}  // namespace cardtag
