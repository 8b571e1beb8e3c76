// The lines about a deck that both programs write to standard error.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "messages/line_head.h"

namespace cardtag {

// The start of every warning line of the deck: its shown name and ':'.
std::string warningPrefix(std::string_view deck);

// The note for a deck whose lines hold line feeds (which never end a line):
// "DECK:11: 2 lines hold line feeds ...", at the first of the `lines` such
// lines, with what to do on this host.  `deck` is the deck's name; the
// table tool names itself as `program`.
std::string lineFeedNote(std::string_view deck, std::uint64_t firstLine, std::uint64_t lines,
                         std::string_view program);

// What a deck's first bytes say of how it was saved, where that is not as
// the bytes of one code page: with a UTF-8 byte-order mark, or as UTF-16
// text, little- or big-endian, with the mark that tells its byte order or
// without it; the run points it out (the deck is read as bytes all the
// same; the reader judges it, convert/deck_reader.h).
enum class DeckSaved : std::uint8_t {
  asBytes,
  withUtf8Mark,
  asUtf16LittleEndian,
  asUtf16BigEndian,
  asMarkedUtf16LittleEndian,
  asMarkedUtf16BigEndian,
};
bool isUtf16(DeckSaved saved);

// The note for a deck saved with a UTF-8 byte-order mark, or as UTF-16
// text, with what to do on this host; empty for a deck saved as bytes.
// The table tool gives it for a names file: it names itself as `program`,
// the file's lines as `lines` and the mended copy as `copy`.
struct SavedNoteWords {
  std::string_view program = kCardtagName;
  std::string_view lines = "cards";
  std::string_view copy = "NEW.DCK";
};
std::string deckSavedNote(std::string_view deck, DeckSaved saved, const SavedNoteWords& words = {});

}  // namespace cardtag
