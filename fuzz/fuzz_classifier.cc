// The classifier on an arbitrary table and lines: the indexed key scan
// must give exactly the plain ordered scan's match list and stopping entry,
// and so must the classifier's remembered scans line after line; the card
// image is the line's first 98 characters padded with spaces, whatever
// bytes follow the line.
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "convert/classifier.h"
#include "convert/key_scan.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace cardtag;
  const std::string input(reinterpret_cast<const char*>(data), size);
  // Names, one a line, up to an empty line; then the lines to classify.
  const std::size_t split = input.find("\n\n");
  const std::string names = input.substr(0, split);
  const std::string lines = split == std::string::npos ? "" : input.substr(split + 2);

  std::vector<std::string> named;
  std::size_t start = 0;
  while (start <= names.size() && named.size() < kMaxCardTypes) {
    std::size_t end = names.find('\n', start);
    if (end == std::string::npos) end = names.size();
    named.push_back(names.substr(start, end - start));
    start = end + 1;
  }
  const CardTypeTable table = cardTypeTableOf(named);
  CardClassifier classifier = prepareClassifier(table);
  start = 0;
  while (start < lines.size()) {
    std::size_t end = lines.find('\n', start);
    if (end == std::string::npos) end = lines.size();
    const std::size_t at = start;
    const std::string text = lines.substr(at, end - at);
    start = end + 1;

    MatchList plain;
    plainKeyScan(table, text, plain);
    indexedKeyScan(classifier.keyIndex, text, classifier.matchList);
    if (plain.count != classifier.matchList.count) std::abort();
    if (plain.stoppedBy != classifier.matchList.stoppedBy) std::abort();
    for (int i = 0; i < plain.count; ++i) {
      if (plain.numbers[i] != classifier.matchList.numbers[i]) std::abort();
    }
    // Held as the reader holds it: the deck's next bytes follow, readable.
    const std::string next = lines.substr(at + text.size(), kRawLineReadable);
    PaddedBytes held(text, '\xff');
    std::memcpy(held.data() + text.size(), next.data(), next.size());
    const RawLine line = held.line(0, text.size(), text.size());
    std::array<char, kCardWidth> text98;
    const CardImage image = fillCardImage(text98.data(), line);
    std::string padded = text.substr(0, kCardWidth);
    padded.resize(kCardWidth, ' ');
    if (image.view() != padded) std::abort();
    const Decision d = decideCard(classifier, line, image);
    if (d.outcome == Outcome::tagged && (d.number < 1 || d.number > table.count())) std::abort();
    // A line that reached the key scan got the ordered scan's list, from the
    // memo or not.
    if (keyScanRan(d.rule)) {
      const MatchList& m = classifier.matchList;
      if (plain.count != m.count || plain.stoppedBy != m.stoppedBy) std::abort();
      for (int i = 0; i < plain.count; ++i) {
        if (plain.numbers[i] != m.numbers[i]) std::abort();
      }
    }
  }
  return 0;
}
