// Finding the definitions file LEARN.FND: first in the current directory,
// then in each directory of PATH, left to right; the first that opens for
// reading wins, and a candidate that fails to open, for whatever reason, is
// passed over: the screen says nothing of it, and one that the host refused
// for a reason other than its absence is kept in a PassedOver list for
// standard error.
//
// PATH is read as DOS writes it: entries between ";", taken as written, an
// empty entry meaning the root directory, a trailing ";" adding nothing.
// Where the host has lists of its own (Environment::hostListSeparator), a
// PATH that holds no ";" and at least one "/" is such a list, and each of
// the host's separators in it separates entries as ";" does.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/passed_over.h"
#include "host/files.h"
#include "screen/screen.h"

namespace cardtag {

inline constexpr std::string_view kDefinitionsFileName = "LEARN.FND";

// Every candidate in the order tried, "LEARN.FND" first.
std::vector<std::string> definitionsCandidates(std::string_view pathValue, char hostSeparator);

// Tries the candidates; on success `found` is the candidate that opened and
// `file` holds the file it opened, the one to check and load: the name is
// never opened again, so a file put in its place later is not the one read.
// Each candidate refused for a reason other than its absence is added to
// `passedOver`, named as it is on disk where the host can tell
// (FileSystem::failedName), else as the candidate, in UTF-8.
bool definitionsSearch(FileSystem& files, std::string_view pathValue, char hostSeparator,
                       std::string& found, std::unique_ptr<RandomFile>& file,
                       PassedOver& passedOver);

// The four-line message from row 10, with the bell.
void showNotFoundMessage(Screen& screen);

}  // namespace cardtag
