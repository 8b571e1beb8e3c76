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
// read that hold a line feed are counted in `lineFeeds`.  Fails with 62 for
// a deck with no data, as cardtag does, or with the read's code.
template <class Visit>
[[nodiscard]] Failure walkDeck(InputFile& file, std::size_t keep, LineFeedLines& lineFeeds,
                               Visit&& visit) {
  DeckReader reader(file, keep);
  std::uint64_t taken = 0;
  reader.linesTaken = &taken;
  reader.lineFeedLines = &lineFeeds;
  RawLine line;
  std::array<char, kCardWidth> text;
  for (std::uint64_t number = 1;; ++number) {
    taken = number - 1;
    if (const DeckRead r = readDeckLine(reader, line); r == DeckRead::ended) {
      return number == 1 ? kInputPastEndOfFile : kOk;
    } else if (r != DeckRead::line) {
      return reader.failure;
    }
    const CardImage image = fillCardImage(text.data(), line);
    if (!visit(number, line, image)) return kOk;
  }
}

}  // namespace cardtag
