// DOS file names on this host.
//
// "\" and "/" both separate directories.  The drive "C:" is this host's one
// drive: "C:\X" is "/X" and "C:X" is X in the current directory; any other
// drive is code 68.  A name holding a byte below 32, one of * ? < > | " or a
// ":" that is not a drive's is code 64, as is the empty name.
#pragma once

#include <string>
#include <string_view>

#include "platform/failure_codes.h"

namespace cardtag {

// Turns a DOS name into a host path with "/" separators (spelling kept).
[[nodiscard]] Failure dosToHostPath(std::string_view name, std::string& hostPath);

// Equal but for the case of a to z, as names compare on DOS file systems.
bool sameNameIgnoringCase(std::string_view a, std::string_view b);

}  // namespace cardtag
