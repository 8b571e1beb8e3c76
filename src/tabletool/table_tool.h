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

#include "platform/files.h"

namespace cardtag {

// The report goes to `out`; with a `stream`, explain and compare write it
// there as it grows (so `out` stays small whatever the deck's length) and
// leave `out` empty.
int runTableTool(const std::vector<std::string>& args, std::string& out, std::string& err,
                 OutputFile* stream = nullptr);

}  // namespace cardtag
