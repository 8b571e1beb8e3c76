// The texts cardtag prints instead of running: the usage for a command line
// whose words (command_line.h) are exactly "--help" or "-h" (or the host's
// own word for help, host_words.h), and the
// version for exactly "--version".  Any other command line runs as usual, so a deck named
// --HELP with an output name still converts.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/environment.h"

namespace cardtag {

// The text for this command tail, or the empty text when it is to run.
// The help names the manual where the program runs from (the
// environment's programFolder(), messages/installed_files.h).
std::string standaloneText(const std::vector<std::string>& words, Environment& environment);

}  // namespace cardtag
