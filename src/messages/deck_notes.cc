/*
 * Builds the notes about a deck as strings; writing them out is left to the caller. The notes name
 * the deck through shownName, and hand that same shown form to the host's advice, so the name
 * reads alike throughout a line.
 */
#include "messages/deck_notes.h"

#include "base/cp437.h"
#include "base/shown_name.h"
#include "host/host_words.h"
#include "messages/line_head.h"

namespace cardtag {

std::string warningPrefix(std::string_view deck) {
  std::string prefix = shownName(deck);
  prefix += ':';
  return prefix;
}

std::string lineFeedNote(std::string_view deck, std::uint64_t firstLine, std::uint64_t lines,
                         std::string_view program) {
  std::string text = lineHead(program);
  text += warningPrefix(deck);
  text += std::to_string(firstLine);
  text += ": ";
  text += std::to_string(lines);
  text += lines == 1 ? " line holds" : " lines hold";
  text += " line feeds that do not end a line (lines must end in CR LF; ";
  text += lineFeedAdvice(shownName(deck));
  text += ')';
  return text;
}

// Tells by exclusion, so a value added to DeckSaved counts as UTF-16 until it is named here.
bool isUtf16(DeckSaved saved) {
  return saved != DeckSaved::asBytes && saved != DeckSaved::withUtf8Mark;
}

std::string deckSavedNote(std::string_view deck, DeckSaved saved, const SavedNoteWords& words) {
  const std::string shown = shownName(deck);
  std::string text(words.program);
  text += ": ";
  text += shown;
  switch (saved) {
    case DeckSaved::withUtf8Mark:
      text += ": begins with a UTF-8 byte-order mark, read as the three characters ";
      // Each byte of the mark goes through the glyph table by itself, since the deck is read
      // bytewise.
      for (const unsigned char b : {0xEF, 0xBB, 0xBF}) text += cp437Glyph(b);
      text += " (save it without the mark; " + byteOrderMarkAdvice(shown, words.copy) + ')';
      return text;
    case DeckSaved::asUtf16LittleEndian:
    case DeckSaved::asUtf16BigEndian:
    case DeckSaved::asMarkedUtf16LittleEndian:
    case DeckSaved::asMarkedUtf16BigEndian: {
      // Four cases share one wording and differ only in these flags: asMarkedUtf16BigEndian sets
      // both, asUtf16LittleEndian neither.
      const Utf16Form form{.bigEndian = saved == DeckSaved::asUtf16BigEndian ||
                                        saved == DeckSaved::asMarkedUtf16BigEndian,
                           .marked = saved == DeckSaved::asMarkedUtf16LittleEndian ||
                                     saved == DeckSaved::asMarkedUtf16BigEndian};
      text += ": is UTF-16 text; ";
      text += words.lines;
      text += " are read as bytes (convert it to code page 437 with CR LF line ends; " +
              utf16Advice(shown, form, words.copy) + ')';
      return text;
    }
    case DeckSaved::asBytes:
      break;
  }
  // The name already gathered in text is dropped: an empty result means there is nothing to note.
  return {};
}

}  // namespace cardtag
