// Small helpers shared by the unit tests.
#pragma once

#include <string>
#include <vector>

#include "cardtable/card_type_table.h"
#include "platform/screen.h"

namespace cardtag {

// A table of these names in this order, with their key lengths, as the
// loader would make it.
inline CardTypeTable tableOf(const std::vector<std::string>& names) {
  CardTypeTable table;
  for (const std::string& name : names) table.entries.push_back({name, keyLengthOf(name)});
  return table;
}

// Row r of the screen without its trailing spaces.
inline std::string trimmedRow(const Screen& screen, int r) {
  std::string text(screen.rowText(r));
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

}  // namespace cardtag
