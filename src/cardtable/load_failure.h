// What the loader's answers mean, in one place.
//
// loadCardTypeTable (definitions_file.h) fails in two ways: the host could
// not read the file (the read's own code), or what the file holds breaks a
// rule of the format, and cardtag refuses the table.  A table that loads
// can still hold what its user would not expect: a file shorter than its
// header, or an empty name block, gives every card an empty card type.
// cardtag's failure line and note and every report of cardtag-table take
// their words from here.
#pragma once

#include <string>
#include <string_view>

#include "base/failure_codes.h"
#include "cardtable/definitions_file.h"

namespace cardtag {

// The refusal in cardtag's words ("more than 500 card types"); empty for a
// failure that is not a refusal of what the file holds.
std::string tableRefusalCause(Failure code);

inline bool isTableRefusal(Failure code) { return !tableRefusalCause(code).empty(); }

// The same for the people who keep the table: the header value or the
// limit that was broken ("nameBlockOffset -1 is negative"), then the code
// cardtag ends with ("...: cardtag ends with code 63 (Bad record number)"),
// then the remark below on the file `name`.  For a refusal only.
std::string refusalReason(Failure code, const DefinitionsHeader& header, std::string_view name);

// For a refusal whose header no definitions file could have, whatever its
// names: " (NAME is not a definitions file: " and what the header says, a
// name block before the file's start, past its end or reaching past it,
// or a negative size, then ")".  Empty for a refusal a
// definitions file can earn with names of its own (more than 500 of them,
// one too long), so that a table someone built is never called something
// else; a table that loads is never looked at.
std::string notDefinitionsRemark(Failure code, const DefinitionsHeader& header,
                                 std::string_view name);

// The note on a table that loaded ("27 bytes, shorter than its 80-byte
// header: the table is one entry with an empty name, ...", "the name block
// is empty: ..."); empty when there is nothing to note.
std::string tableLoadNote(const DefinitionsHeader& header);

}  // namespace cardtag
