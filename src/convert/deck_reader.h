// Reading the input deck line by line.
//
// A carriage return ends a line, unless it follows directly after a line
// feed of the line.  After a carriage return that ends a line the next byte
// is looked at: a line feed is consumed with it, any other byte (a NUL
// too) begins the next line.  A line feed never ends a line.  NUL bytes are
// dropped from the line's characters wherever they stand, but they are
// bytes of data: a deck of NULs alone, or one that ends in NULs after its
// last line end, has an empty last line.  A Ctrl-Z (26) ends the data.  The
// end of the data ends the last line.
//
// Only the first `keep` bytes of a line are held, with its whole length:
// memory stays the same whatever the deck holds.
//
// With a keyboard, Ctrl-Break is looked at before every block is read, so
// a pending break stops the reading even inside an endless line; the check
// costs no system call.  A deck that has no data yet (a pipe, a slow
// device) is waited for in short slices, with the break looked at between
// them; `beforeWait` is called once before each such wait.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "base/failure_codes.h"
#include "convert/card.h"
#include "host/files.h"
#include "host/keyboard.h"
#include "messages/deck_notes.h"

namespace cardtag {

// The lines that hold a line feed: a deck edited where lines end in line
// feeds alone reads as long lines that hold them, which the run points out.
struct LineFeedLines {
  std::uint64_t count = 0;
  std::uint64_t first = 0;  // the number of the first (from 1); 0 while none
};

// Judged on the deck's first bytes as they stand, NULs included, at most
// kDeckStartJudged of them: the UTF-8 mark EF BB BF; a UTF-16 mark, FF FE
// (little-endian) or FE FF (big-endian); or, the mark left out, a NUL at
// every even position (big-endian) or every odd one (little-endian), and
// not at both, which is a deck of NULs.
inline constexpr std::size_t kDeckStartJudged = 64;
DeckSaved judgeDeckStart(std::string_view start);

// What a read of the deck gave: a line, the end of the deck (the data
// ended with the line before), a pending Ctrl-Break that stopped the
// reading, or a failure, with its code.
struct DeckRead {
  enum Kind : std::uint8_t { line, ended, breakPending, failed };
  constexpr DeckRead(Kind k, Failure f = kOk) : kind(k), failure(f) {}
  constexpr bool operator==(Kind k) const { return kind == k; }

  Kind kind;
  Failure failure;  // of a read that `failed`
};

// What the reader saw of the deck as it read it, for the notes at the
// end: the lines that hold a line feed (counted as they are read; a line
// without one costs nothing for that), and how the deck was saved, judged
// on the first block (readFirstDeckLine).
struct DeckObserved {
  LineFeedLines lineFeedLines;
  DeckSaved saved = DeckSaved::asBytes;
};

struct DeckReader {
  DeckReader(InputFile& file, std::size_t keep);

  InputFile& file;
  Keyboard* keyboard = nullptr;
  std::function<void()> beforeWait;
  // The block read, with the slack the line-end search reads past it.
  PaddedBytes buffer;
  std::size_t position = 0;
  std::size_t end = 0;
  // Where the next NUL or Ctrl-Z in the block may be: bytes from
  // `position` up to it hold neither.  It is the first one, or the end of
  // the part of the block looked at, or behind `position` when the usual
  // line's own search has taken the reading past it.
  std::size_t special = 0;
  bool ended = false;  // the end of the file or a Ctrl-Z was reached
  std::size_t keep;    // bytes of a line held
  // The copy of a line the block does not hold whole: `keep` bytes.
  PaddedBytes line;
  // The caller's count of the lines it has taken (the run's line count):
  // the line read is the one after them.  Looked at only to name the first
  // line that holds a line feed (`first` stays 0 without it), so that the
  // usual line costs no count of its own.
  const std::uint64_t* linesTaken = nullptr;
  DeckObserved observed;
};

// Reads the next line; `line` points into the reader (into the block read,
// or into `line` for a line the block does not hold whole) until the next
// read.  A line that holds a line feed is counted in `reader.observed`.
[[nodiscard]] DeckRead readDeckLine(DeckReader& reader, RawLine& line);

// The same for the first line of a deck: a deck with no data at all fails
// with 62 instead of ending.
[[nodiscard]] DeckRead readFirstDeckLine(DeckReader& reader, RawLine& line);

// That failure in the words both programs' messages give it.
inline constexpr std::string_view kEmptyDeckCause = "the deck is empty";

}  // namespace cardtag
