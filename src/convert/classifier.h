// The card classifier: which card type each line is, by the rules and the
// format switches of convert/rules.h, tried in their rows' order: a blank
// line first, then a format switch and free format, then the key scan,
// whose several matches go to the tie rules.  One match tags the line; no
// match, or several that no tie rule takes, is a warning; a name a rule
// assigns that no entry has is an internal error.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "cardtable/card_type_table.h"
#include "convert/card.h"
#include "convert/card_tag.h"
#include "convert/key_memo.h"
#include "convert/key_scan.h"
#include "convert/output_writer.h"
#include "convert/rules.h"

namespace cardtag {

enum class Outcome { tagged, noMatch, mults, internalError };

// A line whose first kBlankWidth characters are spaces (or that is shorter
// and all spaces) is blank: that rule comes before every other.
inline constexpr std::size_t kBlankWidth = 80;

struct Decision {
  Outcome outcome = Outcome::noMatch;
  int number = 0;                 // for a tagged line
  std::string_view assignedName;  // for an internal error
  Rule rule = Rule::keyScan;
  FormatSwitch formatSwitch = FormatSwitch::none;
};

// The run-wide state of the classifier, made once after the table loads.
struct CardClassifier {
  const CardTypeTable* table = nullptr;
  KeyIndex keyIndex;
  KeyScanMemo keyMemo;
  // Index: the table number (0 is no entry's), so that a line takes its
  // tag with no sum.
  std::vector<TaggedLineEnd> tags;
  // By rule: the table number of the first entry named exactly as the rule
  // assigns (kRules); 0 when there is none, or the rule assigns no name.
  std::array<int, kRuleCount> assignedNumbers{};
  bool freeFormat = false;
  MatchList matchList;
};

CardClassifier prepareClassifier(const CardTypeTable& table);

// How many leading bytes of each line the classifier reads: the reader
// must keep at least this many.  The table's answer is the classifier's,
// so a reader can be made before the classifier is prepared.
std::size_t bytesNeededPerLine(const CardTypeTable& table);
std::size_t bytesNeededPerLine(const CardClassifier& classifier);

// Applies the rules to one line; changes freeFormat and the match list
// (which then holds the key scan's matches and where it stopped; when the
// rule was blank or freeFormat it holds no matches, and its stoppedBy is
// left from an earlier line).
Decision decideCard(CardClassifier& classifier, const RawLine& line, const CardImage& image);

}  // namespace cardtag
