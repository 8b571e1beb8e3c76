// A name in double quotes, as both programs quote one: a double quote or a
// backslash inside after a backslash.  How the other bytes are shown is
// the caller's (glyphs on a warning's line, escapes in a report).
#pragma once

#include <algorithm>
#include <string_view>

namespace cardtag {

// Gives `put` the quoted name in pieces: each quote and escape as it is,
// and each run of the name's other bytes to `putRun`, which shows them.
template <class Put, class PutRun>
void quoteName(std::string_view name, Put put, PutRun putRun) {
  put(std::string_view("\""));
  while (!name.empty()) {
    const std::size_t special = std::min(name.find_first_of("\"\\"), name.size());
    putRun(name.substr(0, special));
    if (special == name.size()) break;
    put(std::string_view("\\"));
    put(name.substr(special, 1));
    name.remove_prefix(special + 1);
  }
  put(std::string_view("\""));
}

}  // namespace cardtag
