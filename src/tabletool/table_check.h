// What a card-type table holds that will surprise the classifier, told in
// words for the people who keep the table.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cardtable/card_type_table.h"
#include "cardtable/definitions_file.h"

namespace cardtag {

// One line per entry: table number, keyLength, key and whole name.
std::vector<std::string> listTable(const CardTypeTable& table);

// The header values and every entry as one JSON object and a line end:
// {"nameBlockOffset":80,"nameBlockSize":8,"entries":[{"number":1,
// "key":"CI","name":"CI_X"},...]}, names decoded as report_text.h says.
// A table cardtag refuses (null) gives "entries":null.
std::string listJson(const DefinitionsHeader& header, const CardTypeTable* table);

// One line per finding, in table order; empty for a clean table.
std::vector<std::string> checkTable(const CardTypeTable& table);

// What a name of 16 or more characters costs the tag of its cards, to
// follow the name: "has 16 characters, so its tag keeps only the last 2
// digits of its table number"; empty for a name whose tag keeps them all.
std::string longNameWords(std::string_view name);

}  // namespace cardtag
