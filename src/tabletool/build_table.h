// cardtag-table build: a definitions file from a text file of names.
#pragma once

#include <string>
#include <vector>

#include "host/host.h"

namespace cardtag {

// The names of a names file: one a line, LF or CR LF; a last line without
// a line end counts.
std::vector<std::string> splitNames(const std::string& text);

// Sorts names into ascending key order, keeping the given order of equal
// keys.
void sortByKey(std::vector<std::string>& names);

// What in the names will surprise the table's user, one whole line each
// for standard error, in the form of the deck warnings of cardtag
// ("NAMES:3: warning: a blank line: ...", `namesFile` the names file as
// standard error names it, in UTF-8): blank lines (an empty name, whose empty key matches every card
// the scan reaches), names with a leading or trailing space or a control
// byte, and, unless the names are `sorted` into key order, the first name
// whose key sorts before an earlier one's; a file with no names at all is
// told of the file ("cardtag-table: NAMES: warning: no names: ...").
// Empty when there is nothing to warn of.
std::vector<std::string> namesWarnings(const std::string& namesFile,
                                       const std::vector<std::string>& names, bool sorted);

// Whether the file `name` reaches now is `id`: asked of the file opened
// there, so a second name of the same file (a hard link, a symbolic link)
// is known.
bool isFile(FileSystem& files, const std::string& name, const FileId& id);

// Builds OUT from NAMES (sorted with `sort`), both found as cardtag finds
// a file (the host's file system): 0, or 2 with the reason on standard
// error.  Refused, writing nothing: a name holding a NUL, more than 500
// names, a name longer than 32767 bytes, and an OUT that is the names file
// itself (by identity, whatever its name).  The warnings go to standard
// error once the table is written.
int buildTable(Host& host, bool sort, const std::string& namesFile, const std::string& outFile);

}  // namespace cardtag
