// The lines about a deck that both programs write to standard error.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace cardtag {

// The start of every warning line of the deck: its shown name and ':'.
std::string warningPrefix(std::string_view deck);

// The note for a deck whose lines hold line feeds (which never end a line):
// "DECK:11: 2 lines hold line feeds ...", at the first of the `lines` such
// lines, with what to do on this host.  `deck` is the deck's name; the
// table tool names itself as `program`.
std::string lineFeedNote(std::string_view deck, std::uint64_t firstLine, std::uint64_t lines,
                         std::string_view program = "cardtag");

}  // namespace cardtag
