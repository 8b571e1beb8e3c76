// cardtag-table: list, check and build definitions files.
//
//   cardtag-table list FILE          what the loader reads, entry by entry
//   cardtag-table check FILE         what will surprise the classifier
//   cardtag-table build [--sort] NAMES OUT
//                                    a definitions file from names, one a line
//   cardtag-table explain [--warnings | --summary] [--json] TABLE DECK [LINE...]
//                                    why each card gets its type
//   cardtag-table compare OLD NEW DECK
//                                    the cards whose type a table change moves
//   cardtag-table --help             the usage, on standard output
//
// Exit status: 0 done (check: the table is clean; compare: no card
// differs), 1 check found something or compare found a card that differs,
// 2 a usage error, a file that could not be read or written, a table
// cardtag would refuse or a deck with no data.
#pragma once

#include <string>
#include <vector>

#include "platform/files.h"

namespace cardtag {

// The report goes to `out`; with a `stream`, explain and compare write it
// there as it grows (so `out` stays small whatever the deck's length) and
// leave `out` empty.
int runTableTool(const std::vector<std::string>& args, std::string& out, std::string& err,
                 OutputFile* stream = nullptr);

// The names of a names file: one a line, LF or CR LF; a last line without
// a line end counts.
std::vector<std::string> splitNames(const std::string& text);

// Sorts names into ascending key order, keeping the given order of equal
// keys.
void sortByKey(std::vector<std::string>& names);

}  // namespace cardtag
