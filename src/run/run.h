// One run of the program: start-up, the command line, the search for the
// definitions file, the load, and the conversion of the deck, ending in
// exactly one of the ends of RunEnd.
#pragma once

#include <string>
#include <string_view>

#include "platform/host.h"

namespace cardtag {

// Runs the program against the host and returns the exit status: the
// keyboard's for a run stopped by a break, or one asked to terminate before
// it returned.  The display has shown the final screen when it returns.
int runProgram(Host& host, std::string_view tail);

}  // namespace cardtag
