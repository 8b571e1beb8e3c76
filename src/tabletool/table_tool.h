// cardtag-table: list, check and build definitions files.
//
//   cardtag-table list FILE          what the loader reads, entry by entry
//   cardtag-table check FILE         what will surprise the classifier
//   cardtag-table build [--sort] NAMES OUT
//                                    a definitions file from names, one a line
//
// Exit status: 0 done (check: the table is clean), 1 check found something,
// 2 a usage error or a file that could not be read or written.
#pragma once

#include <string>
#include <vector>

namespace cardtag {

int runTableTool(const std::vector<std::string>& args, std::string& out, std::string& err);

// The names of a names file: one a line, LF or CR LF; a last line without
// a line end counts.
std::vector<std::string> splitNames(const std::string& text);

// Sorts names into ascending key order, keeping the given order of equal
// keys.
void sortByKey(std::vector<std::string>& names);

}  // namespace cardtag
