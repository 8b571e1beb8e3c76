// Standard output and standard error on this host: whether the live screen
// fits the terminal, and whether both streams are that terminal.
#pragma once

#include <string>
#include <string_view>

namespace cardtag {

// True when fd is a terminal of at least 80 columns and 25 rows and `term`
// (the value of TERM) is neither empty nor "dumb": only then is the screen
// drawn live.  Otherwise the final screen is printed as text.
bool liveScreenFits(int fd, std::string_view term);

// True when both descriptors are the same terminal.
bool sameTerminal(int a, int b);

}  // namespace cardtag
