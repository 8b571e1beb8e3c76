// The head of every line both programs write to standard error, in the
// form of the GNU tools and compilers: "PROGRAM: ", then for a line about a
// file its name as shownName() writes it and ": ".  The one builder of it:
// only the storage reserve, which may have no storage to build with, writes
// its "PROGRAM: out of memory" in pieces.
#pragma once

#include <string>
#include <string_view>

namespace cardtag {

// The names the two programs give themselves on standard error.
inline constexpr std::string_view kCardtagName = "cardtag";
inline constexpr std::string_view kTableToolName = "cardtag-table";

std::string lineHead(std::string_view program);
std::string lineHead(std::string_view program, std::string_view file);

// The line for a run stopped by `cause` (Keyboard::breakCause(), empty for
// a stop that names no cause): "PROGRAM: stopped by SIGTERM".
std::string stoppedLine(std::string_view program, std::string_view cause);

// The line for a standard output that refused what the program wrote:
// "PROGRAM: write error: REASON".
std::string writeErrorLine(std::string_view program, std::string_view reason);

}  // namespace cardtag
