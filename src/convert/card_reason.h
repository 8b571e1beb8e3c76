// Why a card got its outcome, in words: the one description of the rules
// of decideCard (classifier.h) that both of cardtag-table's reports use,
// explain for a card and check for a table, so that the two cannot word a
// rule differently.  The words of each rule and switch are in its row
// (convert/rules.h); these are the words made from the rows.
#pragma once

#include <string>
#include <string_view>

#include "convert/classifier.h"

namespace cardtag {

// "turns free format on" or "turns free format off"; empty for none.
std::string_view switchEffect(FormatSwitch formatSwitch);

// The words for scripts: "tagged", "no-match", "mults", "internal-error".
std::string_view outcomeWord(Outcome outcome);

// The blank rule: "blank in its first 80 characters".
std::string blankReason();

// For a card that several entries matched, what the rule gives it ("the
// type named \"CI\"", "the first matching key longer than one character",
// "the type named \"*\""); empty for keyScan, which gives the
// multiple-match warning.  When it applies is the row's `when`.
std::string tieOutcome(Rule rule);

// Why no card can ever begin with `key`, the deck reader's and the blank
// rule's reasons: a carriage return that does not follow a line feed (it
// ends the line), a Ctrl-Z (it ends the data), or first 80 characters
// that are spaces (the card is blank before any key is looked at).  Empty
// when a card can begin with it.
std::string unmatchableReason(std::string_view key);

}  // namespace cardtag
