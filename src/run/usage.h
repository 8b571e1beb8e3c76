// The texts cardtag prints instead of running: the usage for a command line
// that is exactly "--help" or "-h", and the version for exactly
// "--version".  Any other command line runs as usual, so a deck named
// --HELP with an output name still converts.
#pragma once

#include <string_view>

namespace cardtag {

// The text for this command tail, or the empty text when it is to run.
std::string_view standaloneText(std::string_view tail);

// Where the example definitions file is installed, as this build was
// configured: a path, or on Windows where it lies beside the program.
std::string_view exampleTable();

}  // namespace cardtag
