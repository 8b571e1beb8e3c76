/*
 * Turns the classifier's rules, switches and outcomes into phrases for reports. Much of the
 * wording comes from the rows that ruleRow and switchRow return, and the blank width from
 * kBlankWidth, so a change there reaches the text by itself. The functions share no mutable state.
 */
#include "convert/card_reason.h"

#include <algorithm>

namespace cardtag {

namespace {

constexpr char kCtrlZ = 26;

}  // namespace

std::string_view switchEffect(FormatSwitch formatSwitch) {
  if (formatSwitch == FormatSwitch::none) return {};
  return switchRow(formatSwitch).freeFormatAfter ? "turns free format on" : "turns free format off";
}

std::string_view outcomeWord(Outcome outcome) {
  switch (outcome) {
    case Outcome::tagged:
      return "tagged";
    case Outcome::noMatch:
      return "no-match";
    case Outcome::mults:
      return "mults";
    case Outcome::internalError:
      break;
  }
  return "internal-error";
}

std::string blankReason() {
  return "blank in its first " + std::to_string(kBlankWidth) + " characters";
}

std::string tieOutcome(Rule rule) {
  const RuleRow& row = ruleRow(rule);
  if (row.assignedName.empty()) return std::string(row.given);
  return "the type named \"" + std::string(row.assignedName) + '"';
}

std::string unmatchableReason(std::string_view key) {
  for (std::size_t i = 0; i < key.size(); ++i) {
    // A carriage return at index 0 has nothing before it, so it is reported; "\n\r" passes this
    // test and "\r\n" does not.
    if (key[i] == '\r' && (i == 0 || key[i - 1] != '\n'))
      return "its key holds a carriage return that does not follow a line feed, and such a "
             "carriage return ends the card";
  }
  if (key.find(kCtrlZ) != std::string_view::npos)
    return "its key holds a Ctrl-Z, and a Ctrl-Z ends the deck's data";
  // A key of fewer than 80 spaces is not reported, since a card beginning with it may still hold
  // text before column 81.
  if (key.size() >= kBlankWidth &&
      std::all_of(key.begin(), key.begin() + kBlankWidth, [](char c) { return c == ' '; }))
    return "the first " + std::to_string(kBlankWidth) +
           " characters of its key are spaces, and such a card is blank (\"" +
           std::string(ruleRow(Rule::blank).assignedName) + "\") before any key is looked at";
  return {};
}

}  // namespace cardtag
