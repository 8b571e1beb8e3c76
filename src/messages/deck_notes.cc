#include "messages/deck_notes.h"

#include "base/shown_name.h"
#include "host/host_words.h"

namespace cardtag {

std::string warningPrefix(std::string_view deck) {
  std::string prefix = shownName(deck);
  prefix += ':';
  return prefix;
}

std::string lineFeedNote(std::string_view deck, std::uint64_t firstLine, std::uint64_t lines,
                         std::string_view program) {
  std::string text(program);
  text += ": ";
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

}  // namespace cardtag
