// Reading the input deck line by line.
//
// A carriage return ends a line and takes one line feed that follows it.  A
// line feed never ends a line: it is a character of the line, and so is a
// carriage return directly after it.  NUL bytes are dropped wherever they
// stand, as if they were not there.  A Ctrl-Z (26) ends the data.  The end
// of the data ends the last line.
//
// Only the first `keep` bytes of a line are held, with its whole length:
// memory stays the same whatever the deck holds.
#pragma once

#include <cstdint>
#include <vector>

#include "convert/card.h"
#include "platform/failure_codes.h"
#include "platform/files.h"

namespace cardtag {

struct DeckReader {
  DeckReader(InputFile& file, std::size_t keep);

  InputFile& file;
  std::vector<char> buffer;
  std::size_t position = 0;
  std::size_t end = 0;
  // The first NUL or Ctrl-Z at or after `position` in the block, or `end`.
  std::size_t special = 0;
  bool ended = false;  // the end of the file or a Ctrl-Z was reached
  std::vector<char> line;
};

// Reads the next line; `line` points into the reader until the next read.
// Fails with 62 when there is no data left, or with the read's own code.
[[nodiscard]] Failure readDeckLine(DeckReader& reader, RawLine& line);

// Whether one more byte of data can be read before the end of the file or
// a Ctrl-Z.
[[nodiscard]] Failure deckHasMoreData(DeckReader& reader, bool& more);

}  // namespace cardtag
