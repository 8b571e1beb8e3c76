// DOS names on this host's file system: "\\" separates directories like
// "/", "C:" is the root's drive, and a component that does not exist as
// spelled is found whatever the case of its a to z.
#pragma once

#include <string>
#include <string_view>

#include "base/failure_codes.h"

namespace cardtag {

// Turns a DOS name into a host path with "/" separators, spelling kept.
// "C:" is the one drive: "C:\X" is "/X" and "C:X" is X in the current
// directory; any other drive is code 68.
[[nodiscard]] Failure dosToHostPath(std::string_view name, std::string& hostPath);

// The host path that a DOS name reaches, with the case of each existing
// component as it is on disk, for an open made as `op`.  A component that
// is not there as spelled is looked for in its folder; a folder that cannot
// be listed fails with the host's reason: code 76 on the way, and the code
// of any other refusal of `op` (unknownHostError) for the last component;
// storage refused for the listing is code 14, wherever it comes.
// Exposed for tests.
[[nodiscard]] Failure resolveDosName(std::string_view name, std::string& hostPath, FileOp op);

}  // namespace cardtag
