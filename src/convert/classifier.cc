#include "convert/classifier.h"

#include <algorithm>

namespace cardtag {

namespace {

constexpr std::array<std::string_view, 4> kAssignedNames = {"BLANK_LINE", "ASCII_LINE", "CI", "*"};
enum Assigned { blankLine, asciiLine, ci, star };

constexpr std::size_t kBlankTestWidth = 80;
constexpr std::size_t kWarningCardWidth = 20;

bool isBlank(const RawLine& line) {
  for (char c : line.first(kBlankTestWidth)) {
    if (c != ' ') return false;
  }
  return true;
}

bool startsWith(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (text[i] != prefix[i]) return false;
  }
  return true;
}

Decision assign(const CardClassifier& classifier, Assigned name) {
  const int number = classifier.assignedNumbers[name];
  if (number == 0) return {Outcome::internalError, 0, kAssignedNames[name]};
  return {Outcome::tagged, number, {}};
}

}  // namespace

CardClassifier prepareClassifier(const CardTypeTable& table) {
  CardClassifier classifier;
  classifier.table = &table;
  classifier.keyIndex = buildKeyIndex(table);
  for (int n = 1; n <= table.count(); ++n) {
    classifier.tags.push_back(buildCardTag(n, table.entry(n).name));
    for (std::size_t a = 0; a < kAssignedNames.size(); ++a) {
      if (classifier.assignedNumbers[a] == 0 && table.entry(n).name == kAssignedNames[a])
        classifier.assignedNumbers[a] = n;
    }
  }
  return classifier;
}

std::size_t bytesNeededPerLine(const CardClassifier& classifier) {
  return std::max(kCardWidth, classifier.keyIndex.maxKeyLength);
}

Decision decideCard(CardClassifier& classifier, const RawLine& line, const CardImage& image) {
  classifier.matchList.count = 0;
  if (isBlank(line)) return assign(classifier, blankLine);
  const std::string_view card = image.view();
  if (startsWith(card, "*FREE")) {
    classifier.freeFormat = true;
  } else if (startsWith(card, "*FIX") || startsWith(card, "ER")) {
    classifier.freeFormat = false;
  } else if (classifier.freeFormat) {
    return assign(classifier, asciiLine);
  }

  MatchList& matches = classifier.matchList;
  indexedKeyScan(classifier.keyIndex, line.first(classifier.keyIndex.maxKeyLength), matches);
  if (matches.count == 0) return {Outcome::noMatch, 0, {}};
  if (matches.count == 1) return {Outcome::tagged, matches.numbers[0], {}};
  const std::string_view start = line.first(2);
  if (start == "CI") return assign(classifier, ci);
  if (startsWith(start, "*")) {
    for (int i = 0; i < matches.count; ++i) {
      if (classifier.table->entry(matches.numbers[i]).keyLength > 1)
        return {Outcome::tagged, matches.numbers[i], {}};
    }
    return assign(classifier, star);
  }
  return {Outcome::mults, 0, {}};
}

Failure classifyCard(CardClassifier& classifier, ConsoleDisplay& display, OutputWriter& writer,
                     const RawLine& line, CardImage& image, std::uint64_t lineCount) {
  const Decision decision = decideCard(classifier, line, image);
  const std::string_view card = image.view().substr(0, kWarningCardWidth);
  Failure shown = kOk;
  switch (decision.outcome) {
    case Outcome::tagged:
      return writeTaggedCard(writer, image, classifier.tags[decision.number - 1]);
    case Outcome::noMatch:
      shown = showNoMatchWarning(display, lineCount, card);
      break;
    case Outcome::mults:
      shown = showMultsWarning(display, lineCount, card);
      break;
    case Outcome::internalError:
      settledScreen(display).bell();
      shown = showInternalError(display, decision.assignedName);
      if (shown == kOk) settledScreen(display).bell();
      break;
  }
  if (shown != kOk) return shown;
  ++classifier.errorCount;
  return writeUntaggedCard(writer, image);
}

}  // namespace cardtag
