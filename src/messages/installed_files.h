// Where the files installed with the programs are, as both programs name
// them: the example definitions file (in the line for a LEARN.FND not
// found) and the manual (in --help).  A program that runs from its
// installed bin folder (`programFolder`, as the host names it; empty where
// it names none) was installed, by make install or the package, and finds
// the example table under the same prefix, wherever that is; its manual is
// the page man finds.  From anywhere else, a build folder, both are in the
// source folder (the table where this build was configured to install it,
// when the install's folders are absolute and no program can tell).  On
// Windows both lie beside the program.
#pragma once

#include <string>
#include <string_view>

namespace cardtag {

std::string exampleTable(std::string_view programFolder);

// The manual of `program` ("cardtag" or "cardtag-table"), in the host's
// words (host_words.h).
std::string manualOf(std::string_view program, std::string_view programFolder);

}  // namespace cardtag
