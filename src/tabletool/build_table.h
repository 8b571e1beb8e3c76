// cardtag-table build: a definitions file from a text file of names.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "host/host.h"

namespace cardtag {

// Why a names file is no names file, and the line (1-based) where that
// came to light; `reason` null when it is one.
struct NamesRefusal {
  std::size_t line = 0;
  const char* reason = nullptr;
};

// The names of a names file, taken as it comes a block at a time: one a
// line, LF or CR LF; a last line without a line end counts.  Each is
// refused at the first byte that makes the file no names file: a NUL, the
// first byte of a 501st name, the byte that makes a name longer than 32767
// bytes; so it holds at most what a table holds, whatever comes after.
class NamesReader {
 public:
  // The next block; a refusal ends the reading.
  NamesRefusal take(std::string_view block);
  // The file's end.
  NamesRefusal end();
  std::vector<std::string>& names() { return names_; }

 private:
  NamesRefusal endName();
  NamesRefusal refusal(const char* reason) const;

  std::vector<std::string> names_;
  std::string current_;  // the name of the line not yet ended
  bool open_ = false;    // whether a line has begun
};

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
// a file (the host's file system), OUT replaced whole
// (FileSystem::openReplacement): 0, or 2 with the reason on standard
// error.  Refused, writing nothing: an OUT that is the names file itself
// (by identity, whatever its name), one that cannot be replaced, and a
// names file NamesReader refuses, at the first byte that makes it so.  A
// stop while the table is written leaves OUT as it was and ends with the
// stop's status and its line ("cardtag-table: stopped by SIGTERM").  The
// warnings go to standard error once the table is written.
int buildTable(Host& host, bool sort, const std::string& namesFile, const std::string& outFile);

}  // namespace cardtag
