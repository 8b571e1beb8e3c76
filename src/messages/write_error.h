// The line both programs write when standard output refuses what they
// write, in the form of the GNU tools: "PROGRAM: write error: REASON".
#pragma once

#include <string>
#include <string_view>

namespace cardtag {

std::string writeErrorLine(std::string_view program, std::string_view reason);

}  // namespace cardtag
