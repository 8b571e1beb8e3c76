// Reading a deck card by card exactly as cardtag's run does: the same
// reader (line ends, NUL, Ctrl-Z) and the same card image.
#pragma once

#include <array>
#include <cstdint>

#include "convert/card.h"
#include "convert/deck_reader.h"

namespace cardtag {

// Calls visit(lineNumber, rawLine, cardImage) for every card, from line 1,
// until the deck ends or visit returns false.  `keep` is the reader's keep
// limit (bytesNeededPerLine of each classifier the visit uses); the lines
// read that hold a line feed are counted in `lineFeeds`, and how the deck
// was saved is judged into `*saved` when it is given.  Fails with 62 for a
// deck with no data, as cardtag does, or with the read's code.
template <class Visit>
[[nodiscard]] Failure walkDeck(InputFile& file, std::size_t keep, LineFeedLines& lineFeeds,
                               Visit&& visit, DeckSaved* saved = nullptr) {
  DeckReader reader(file, keep);
  std::uint64_t taken = 0;
  reader.linesTaken = &taken;
  RawLine line;
  std::array<char, kCardWidth> text;
  Failure failure = kOk;
  for (std::uint64_t number = 1;; ++number) {
    taken = number - 1;
    const DeckRead r = number == 1 ? readFirstDeckLine(reader, line) : readDeckLine(reader, line);
    if (r != DeckRead::line) {
      failure = r.failure;
      break;
    }
    const CardImage image = fillCardImage(text.data(), line);
    if (!visit(number, line, image)) break;
  }
  lineFeeds = reader.observed.lineFeedLines;
  if (saved != nullptr) *saved = reader.observed.saved;
  return failure;
}

}  // namespace cardtag
