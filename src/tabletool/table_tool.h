// cardtag-table: list, check and build definitions files, and explain
// what they do to a deck.  The command line and the help: tool_usage.h.
//
// Exit status, one rule for every subcommand: 0 done and nothing found, 1
// done and something found (check: a finding; compare: a card that
// differs), 2 not done: a usage error, a file that could not be read or
// written, a table cardtag would refuse (check reports it too), a deck with
// no data or a line number past its end.
#pragma once

#include <string>
#include <vector>

#include "host/host.h"

namespace cardtag {

// Runs the words after the program's name on the host: the report goes to
// standard output (the display's showText()), a line for each file it
// could not read or write and each warning to standard error.  Returns the
// exit status.
int runTableTool(Host& host, const std::vector<std::string>& args);

}  // namespace cardtag
