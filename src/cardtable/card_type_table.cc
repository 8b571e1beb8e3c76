#include "cardtable/card_type_table.h"

namespace cardtag {

std::int16_t keyLengthOf(std::string_view name) {
  const std::size_t underscore = name.find('_');
  return static_cast<std::int16_t>(underscore == std::string_view::npos ? name.size() : underscore);
}

}  // namespace cardtag
