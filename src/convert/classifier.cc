#include "convert/classifier.h"

#include <algorithm>
#include <cstring>

#include "platform/byte_kernels.h"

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

// The card image is 98 characters: a prefix of known length is compared
// in a few instructions, with no bounds to check.
template <std::size_t N>
bool imageStartsWith(const CardImage& image, const char (&prefix)[N]) {
  static_assert(N - 1 <= kCardWidth);
  return std::memcmp(image.text, prefix, N - 1) == 0;
}

Decision assign(const CardClassifier& classifier, AssignedName name, Rule rule,
                FormatSwitch formatSwitch = FormatSwitch::none) {
  const int number = classifier.assignedNumbers[name];
  if (number == 0) return {Outcome::internalError, 0, kAssignedNames[name], rule, formatSwitch};
  return {Outcome::tagged, number, {}, rule, formatSwitch};
}

}  // namespace

CardClassifier prepareClassifier(const CardTypeTable& table) {
  CardClassifier classifier;
  classifier.table = &table;
  classifier.keyIndex = buildKeyIndex(table);
  classifier.keyMemo = makeKeyScanMemo(classifier.keyIndex);
  classifier.tags.reserve(table.entries.size());
  for (int n = 1; n <= table.count(); ++n)
    classifier.tags.push_back(taggedLineEnd(buildCardTag(n, table.entry(n).name)));
  for (std::size_t a = 0; a < kAssignedNames.size(); ++a) {
    for (int n = 1; n <= table.count() && classifier.assignedNumbers[a] == 0; ++n) {
      if (table.entry(n).name == kAssignedNames[a]) classifier.assignedNumbers[a] = n;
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
  classifier.matchList.count = 0;
  if (isBlank(image, line.kept)) return assign(classifier, kBlankLineName, Rule::blank);
  // The switches start with '*' or 'E'; the other cards are told by their
  // first byte alone.
  const char first = image.text[0];
  FormatSwitch formatSwitch = FormatSwitch::none;
  if (first == '*' && imageStartsWith(image, "*FREE")) {
    classifier.freeFormat = true;
    formatSwitch = FormatSwitch::free;
  } else if (first == '*' && imageStartsWith(image, "*FIX")) {
    classifier.freeFormat = false;
    formatSwitch = FormatSwitch::fix;
  } else if (imageStartsWith(image, "ER")) {
    classifier.freeFormat = false;
    formatSwitch = FormatSwitch::er;
  } else if (classifier.freeFormat) {
    return assign(classifier, kAsciiLineName, Rule::freeFormat);
  }

  MatchList& matches = classifier.matchList;
  rememberedKeyScan(classifier.keyIndex, classifier.keyMemo,
                    line.first(classifier.keyIndex.maxKeyLength), image.text, matches);
  if (matches.count == 0) return {Outcome::noMatch, 0, {}, Rule::keyScan, formatSwitch};
  if (matches.count == 1)
    return {Outcome::tagged, matches.numbers[0], {}, Rule::keyScan, formatSwitch};
  switch (tieRuleFor(line.first(2))) {
    case Rule::ciTie:
      return assign(classifier, kCiName, Rule::ciTie, formatSwitch);
    case Rule::starLongKey:
      for (int i = 0; i < matches.count; ++i) {
        if (classifier.table->entry(matches.numbers[i]).keyLength > 1)
          return {Outcome::tagged, matches.numbers[i], {}, Rule::starLongKey, formatSwitch};
      }
      return assign(classifier, kStarName, Rule::starTie, formatSwitch);
    default:
      return {Outcome::mults, 0, {}, Rule::keyScan, formatSwitch};
  }
}

}  // namespace cardtag
