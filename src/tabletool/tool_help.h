// cardtag-table's usage and help, made from one table of its commands
// (tool_help.cc): the usage lines, the short help that fits a 25-row
// window with every command in it, and the whole reference of each command
// (cardtag-table help COMMAND).  Every line is at most 80 columns wide.
#pragma once

#include <string>
#include <string_view>

namespace cardtag {

// The synopsis of every command, one "usage:" block; shown after a usage
// error too.
std::string usageText();
// The short help: each command with its words and what it does in a line,
// then how to get the rest, and last the manual, as `manual` names it
// (messages/installed_files.h).  At most kShortHelpRows lines.
std::string helpText(std::string_view manual);
inline constexpr int kShortHelpRows = 22;
// The whole reference of one command, its synopsis first and the manual
// last; empty when `command` is none of them.
std::string commandHelpText(std::string_view command, std::string_view manual);
std::string versionText();  // "cardtag-table 1.0.0\n"

}  // namespace cardtag
