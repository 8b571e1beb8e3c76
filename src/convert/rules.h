// The classifier's rules and its format switches, one row each.  What
// more than one place needs to know of a rule is in its row, and the rest
// is derived from the rows: the assigned names and the room for their
// table numbers, the tie rules' order and starts, whether the key scan ran
// on a line, and the words of cardtag-table's reports.  A new rule is an
// enumerator and its row (and its test); an enumerator without a row, a
// row out of order or a row without all its fields does not compile.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>

namespace cardtag {

// Which rule decided a line.  Only the explaining tools read it: cardtag
// ignores it, so once decideCard is inlined its stores cost nothing.
enum class Rule : std::uint8_t {
  blank,        // spaces only in the first 80 characters: "BLANK_LINE"
  freeFormat,   // free format is on: "ASCII_LINE"
  keyScan,      // no match, one match, or several with no tie rule (mults)
  ciTie,        // several matches, the card starts "CI": "CI"
  starLongKey,  // several matches, the card starts "*": the first key longer than 1
  starTie,      // several matches, the card starts "*", no key longer than 1: "*"
  count,        // not a rule: how many there are
};

struct RuleRow {
  Rule rule;
  // The word for scripts (explain --json).
  std::string_view word;
  // The name of the card type the rule gives, looked up by the whole name
  // (the first entry of that name winning); empty when a match of the key
  // scan gives the type.
  std::string_view assignedName;
  // Whether the key scan ran on a line the rule decided, so that the match
  // list is that line's.
  bool keyScanRuns;
  // A tie rule (for a line that several entries matched) applies to a card
  // that begins with this; empty for the other rules.  The tie rules are
  // tried in row order.  One without an assigned name gives the first
  // matching entry whose key is longer than one character, and leaves the
  // card to the next tie rule when there is none.
  std::string_view tieStart;
  // For a line that several entries matched: when the rule applies, in
  // words, and, for a rule without an assigned name, what it gives (empty
  // for keyScan, which gives the multiple-match warning).
  std::string_view when;
  std::string_view given;
};

inline constexpr RuleRow kRules[] = {
    {Rule::blank, "blank", "BLANK_LINE", false, {}, {}, {}},
    {Rule::freeFormat, "free-format", "ASCII_LINE", false, {}, {}, {}},
    {Rule::keyScan, "key-scan", {}, true, {}, "no tie rule applies", {}},
    {Rule::ciTie, "ci", "CI", true, "CI", "the card starts \"CI\"", {}},
    {Rule::starLongKey, "star-long-key", {}, true, "*", "the card starts \"*\"",
     "the first matching key longer than one character"},
    {Rule::starTie, "star", "*", true, "*",
     "the card starts \"*\", no key longer than one character", {}},
};

inline constexpr std::size_t kRuleCount = static_cast<std::size_t>(Rule::count);

constexpr const RuleRow& ruleRow(Rule rule) { return kRules[static_cast<std::size_t>(rule)]; }

constexpr bool keyScanRan(Rule rule) { return ruleRow(rule).keyScanRuns; }

// The format switch the line began with, if any: the line is then matched
// by key.
enum class FormatSwitch : std::uint8_t {
  none,
  free,   // "*FREE": free format on
  fix,    // "*FIX": off
  er,     // "ER": off
  count,  // not a switch: how many there are, `none` included
};

struct SwitchRow {
  FormatSwitch formatSwitch;
  // What the card image starts with.
  std::string_view word;
  // Whether free format is on after it.
  bool freeFormatAfter;
};

// Tried in this order, each on the card image's first characters.
inline constexpr SwitchRow kSwitches[] = {
    {FormatSwitch::free, "*FREE", true},
    {FormatSwitch::fix, "*FIX", false},
    {FormatSwitch::er, "ER", false},
};

// Pre: formatSwitch is not `none`.
constexpr const SwitchRow& switchRow(FormatSwitch formatSwitch) {
  return kSwitches[static_cast<std::size_t>(formatSwitch) - 1];
}

namespace rules_detail {

constexpr bool rowsInOrder() {
  for (std::size_t i = 0; i < std::size(kRules); ++i) {
    if (kRules[i].rule != static_cast<Rule>(i)) return false;
  }
  for (std::size_t i = 0; i < std::size(kSwitches); ++i) {
    if (kSwitches[i].formatSwitch != static_cast<FormatSwitch>(i + 1)) return false;
    if (kSwitches[i].word.empty()) return false;
  }
  return true;
}

constexpr std::size_t assignedNameCount() {
  std::size_t n = 0;
  for (const RuleRow& row : kRules) n += row.assignedName.empty() ? 0 : 1;
  return n;
}

constexpr std::size_t longestTieStart() {
  std::size_t n = 0;
  for (const RuleRow& row : kRules) n = row.tieStart.size() > n ? row.tieStart.size() : n;
  return n;
}

}  // namespace rules_detail

static_assert(std::size(kRules) == kRuleCount, "every rule has its row");
static_assert(std::size(kSwitches) + 1 == static_cast<std::size_t>(FormatSwitch::count),
              "every switch has its row");
static_assert(rules_detail::rowsInOrder(), "the rows stand in the order of their enumerators");

// The assigned names, in row order.
inline constexpr auto kAssignedNames = [] {
  std::array<std::string_view, rules_detail::assignedNameCount()> names{};
  std::size_t n = 0;
  for (const RuleRow& row : kRules) {
    if (!row.assignedName.empty()) names[n++] = row.assignedName;
  }
  return names;
}();

// The longest start a tie rule looks at.
inline constexpr std::size_t kTieStartWidth = rules_detail::longestTieStart();

// The tie rule for a card beginning with `start` (at least kTieStartWidth
// characters of it, or the whole card) that several entries matched; keyScan,
// the multiple-match warning, when none applies.  `longKeyFound()` is asked,
// at most once, whether a matching key is longer than one character, when a
// rule without an assigned name would apply.
template <class LongKeyFound>
constexpr Rule tieRuleFor(std::string_view start, LongKeyFound longKeyFound);

namespace rules_detail {

// Whether row I is a tie rule that applies to a card beginning with
// `start`; `longKey` is -1 until longKeyFound() has been asked, then its
// answer.  Unrolled row by row, each start compared at its known length:
// the tie rules are met on many lines.
template <std::size_t I, class LongKeyFound>
constexpr bool tieApplies(std::string_view start, LongKeyFound& longKeyFound, int& longKey) {
  constexpr RuleRow row = kRules[I];
  if constexpr (row.tieStart.empty()) {
    return false;
  } else {
    if (start.size() < row.tieStart.size()) return false;
    for (std::size_t i = 0; i < row.tieStart.size(); ++i) {
      if (start[i] != row.tieStart[i]) return false;
    }
    if constexpr (!row.assignedName.empty()) {
      return true;
    } else {
      if (longKey < 0) longKey = longKeyFound() ? 1 : 0;
      return longKey == 1;
    }
  }
}

template <class LongKeyFound, std::size_t... I>
constexpr Rule tieRuleIn(std::string_view start, LongKeyFound& longKeyFound,
                         std::index_sequence<I...>) {
  int longKey = -1;
  Rule rule = Rule::keyScan;
  static_cast<void>(
      ((tieApplies<I>(start, longKeyFound, longKey) && (rule = kRules[I].rule, true)) || ...));
  return rule;
}

}  // namespace rules_detail

template <class LongKeyFound>
constexpr Rule tieRuleFor(std::string_view start, LongKeyFound longKeyFound) {
  return rules_detail::tieRuleIn(start, longKeyFound, std::make_index_sequence<kRuleCount>{});
}

}  // namespace cardtag
