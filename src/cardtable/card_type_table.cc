#include "cardtable/card_type_table.h"

#include <cstring>

namespace cardtag {

std::int16_t keyLengthOf(std::string_view name) {
  const std::size_t underscore = name.find('_');
  return static_cast<std::int16_t>(underscore == std::string_view::npos ? name.size() : underscore);
}

int compareText(std::string_view a, std::string_view b) {
  const std::size_t n = a.size() < b.size() ? a.size() : b.size();
  const int c = n == 0 ? 0 : std::memcmp(a.data(), b.data(), n);
  if (c != 0) return c;
  return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

}  // namespace cardtag
