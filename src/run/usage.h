// The texts cardtag prints instead of running: the usage for a command line
// whose words (command_line.h) are exactly "--help" or "-h" (or the host's
// own word for help, host_words.h), and the
// version for exactly "--version".  Any other command line runs as usual, so a deck named
// --HELP with an output name still converts.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace cardtag {

// The text for this command tail, or the empty text when it is to run.
std::string_view standaloneText(const std::vector<std::string>& words);

// Where the example definitions file is installed.  A program that runs
// from its installed bin folder (`programFolder`, as the host names it)
// finds it under the same prefix, wherever make install or the package
// put both; from anywhere else it is where this build was configured to
// install it.  On Windows, where it lies beside the program.
std::string exampleTable(std::string_view programFolder);

}  // namespace cardtag
