// One run of the program: start-up, the command line, the search for the
// definitions file, the load, and the conversion of the deck, ending in
// exactly one of the ends of RunEnd.
#pragma once

#include <string>
#include <vector>

#include "host/host.h"

namespace cardtag {

// Runs the program against the host and returns the exit status: the
// keyboard's for a run stopped by a break, or one asked to terminate before
// it returned, except a converted run, whose output closed complete (0).
// The display has shown the final screen when it returns.  Storage refused
// anywhere in the run (std::bad_alloc, caught here) ends it with code 14
// through the trap, as any failure does; main holds the reserve that leaves
// room for that (hostparts/storage_reserve.h), and reports a refusal met
// before the host is made.
// `arguments` are the words after the program's name as the host handed
// them over (host/system_host.h).
int runProgram(Host& host, const std::vector<std::string>& arguments);

}  // namespace cardtag
