// What the failure codes, the host's reasons and its notes say: the text
// the failure report shows for a code, and the words standard error uses
// for a reason or a note.
#pragma once

#include <string_view>

#include "base/failure_codes.h"

namespace cardtag {

// The text the failure report shows for a code; "Unprintable error" for a
// code without a text of its own.
std::string_view failureText(Failure code);

// What standard error says for a reason; empty for `none` and `unknown`.
std::string_view hostReasonText(HostReason reason);
// And for a note; empty for `none`.
std::string_view hostNoteText(HostNote note);

// The words standard error gives for storage that ran out.
inline constexpr std::string_view kOutOfMemoryWords = "out of memory";

}  // namespace cardtag
