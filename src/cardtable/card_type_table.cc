/*
 * Lays names out in one buffer, as the file loader does, with each entry viewing its bytes there;
 * the text rules beside it keep no state.
 */
#include "cardtable/card_type_table.h"

#include <cstring>
#include <utility>


namespace cardtag {

// Keys are a few characters long: a plain loop costs less than a call.
std::int16_t keyLengthOf(std::string_view name) {
  std::size_t n = 0;
  while (n < name.size() && name[n] != '_') ++n;
  return static_cast<std::int16_t>(n);
}

bool readsAsOneName(std::string_view name) {
  for (const char c : name) {
    if (c == ' ' || c == ',' || c == '"') return false;
  }
  return !name.empty();
}

CardTypeTable cardTypeTableOf(const std::vector<std::string>& names) {
  std::size_t size = 0;
  for (const std::string& name : names) size += name.size() + 1;
  CardTypeTable table;
  // The array starts zeroed, so the NULs and the slack need no writing: "CI" and "ER" take 6 + 16
  // bytes.
  table.names = std::make_unique<char[]>(size + kNameSlack);
  char* at = table.names.get();
  for (const std::string& name : names) {
    if (!name.empty()) std::memcpy(at, name.data(), name.size());
    const std::string_view held(at, name.size());
    table.entries.push_back({held, keyLengthOf(held)});
    at += name.size() + 1;
  }
  return table;
}

int compareText(std::string_view a, std::string_view b) {
  const std::size_t n = a.size() < b.size() ? a.size() : b.size();
  // An empty view may have a null data(), which memcmp must not be given even for 0 bytes.
  const int c = n == 0 ? 0 : std::memcmp(a.data(), b.data(), n);
  if (c != 0) return c;
  return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

}  // namespace cardtag
