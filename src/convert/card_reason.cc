/*
 * Turns the classifier's enum values into fixed words and phrases, and explains why a key can
 * never match. The functions keep no state and can be called in any order. Those returning a
 * string_view give string literals or an empty view, so the result may be kept; the two that build
 * in the blank width return a std::string.
 */
#include "convert/card_reason.h"

#include <algorithm>

namespace cardtag {

namespace {

constexpr char kCtrlZ = 26;

}  // namespace

std::string_view switchWord(FormatSwitch formatSwitch) {
  switch (formatSwitch) {
    case FormatSwitch::free:
      return "*FREE";
    case FormatSwitch::fix:
      return "*FIX";
    case FormatSwitch::er:
      return "ER";
    case FormatSwitch::none:
      break;
  }
  return {};
}

std::string_view switchEffect(FormatSwitch formatSwitch) {
  switch (formatSwitch) {
    case FormatSwitch::free:
      return "turns free format on";
    case FormatSwitch::fix:
    case FormatSwitch::er:
      return "turns free format off";
    case FormatSwitch::none:
      break;
  }
  return {};
}

std::string_view ruleWord(Rule rule) {
  switch (rule) {
    case Rule::blank:
      return "blank";
    case Rule::freeFormat:
      return "free-format";
    case Rule::keyScan:
      return "key-scan";
    case Rule::ciTie:
      return "ci";
    case Rule::starLongKey:
      return "star-long-key";
    case Rule::starTie:
      break;
  }
  // Any value without a case of its own also comes out as "star", so a new Rule needs its case
  // above.
  return "star";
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

std::string_view tieCondition(Rule rule) {
  switch (rule) {
    case Rule::ciTie:
      return "the card starts \"CI\"";
    case Rule::starLongKey:
      return "the card starts \"*\"";
    case Rule::starTie:
      return "the card starts \"*\", no key longer than one character";
    default:
      return "no tie rule applies";
  }
}

// Names the same three rules as tieCondition; the two texts describe one rule together, so a new
// tie rule needs a case in both.
std::string_view tieOutcome(Rule rule) {
  switch (rule) {
    case Rule::ciTie:
      return "the type named \"CI\"";
    case Rule::starLongKey:
      return "the first matching key longer than one character";
    case Rule::starTie:
      return "the type named \"*\"";
    default:
      return {};
  }
}

std::string unmatchableReason(std::string_view key) {
  for (std::size_t i = 0; i < key.size(); ++i) {
    // A carriage return at the start of the key has nothing before it and counts as lone. "\n\r"
    // passes, but in "\n\r\r" the second one follows a carriage return and is reported.
    if (key[i] == '\r' && (i == 0 || key[i - 1] != '\n'))
      return "its key holds a carriage return that does not follow a line feed, and such a "
             "carriage return ends the card";
  }
  if (key.find(kCtrlZ) != std::string_view::npos)
    return "its key holds a Ctrl-Z, and a Ctrl-Z ends the deck's data";
  // The length is tested first, so that begin() + kBlankWidth stays inside the key. A shorter key
  // of spaces passes, as a card beginning with it can still have text within the blank width.
  if (key.size() >= kBlankWidth &&
      std::all_of(key.begin(), key.begin() + kBlankWidth, [](char c) { return c == ' '; }))
    return "the first " + std::to_string(kBlankWidth) +
           " characters of its key are spaces, and such a card is blank (\"" +
           std::string(kAssignedNames[kBlankLineName]) + "\") before any key is looked at";
  return {};
}

}  // namespace cardtag
