// A failure in the words both programs give it on standard error, after a
// file's name: the host's reason where the host gave one, else the words
// of the failure the program raised itself.
#pragma once

#include <string>
#include <string_view>

#include "base/failure_codes.h"

namespace cardtag {

// The words for `failure` of `file` (which they may depend on: a device's
// name is no file).  `stepWords`, when given, are what the step the run was
// in makes of the code (run/diagnostics.h); they stand in place of the
// host's reason and the program's own words.  A code with no words at all
// keeps the failure report's text and its number.
std::string failureCause(Failure failure, std::string_view file, std::string_view stepWords = {});

}  // namespace cardtag
