// What a card-type table holds that will surprise the classifier, told in
// words for the people who keep the table.
#pragma once

#include <string>
#include <vector>

#include "cardtable/card_type_table.h"
#include "cardtable/definitions_file.h"
#include "platform/failure_codes.h"

namespace cardtag {

// Shows every byte below 32, 127 and above escaped (\t, \r, \n, \xNN), and
// " and \ with a backslash, inside double quotes.
std::string quoted(std::string_view text);

// One line per entry: table number, keyLength, key and whole name.
std::vector<std::string> listTable(const CardTypeTable& table);

// One line per finding, in table order; empty for a clean table.
std::vector<std::string> checkTable(const CardTypeTable& table);

// Why the loader refused the file, for a code it returned.
std::string refusalReason(Failure code, const DefinitionsHeader& header);

}  // namespace cardtag
