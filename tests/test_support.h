// Small helpers shared by the unit tests.
#pragma once

#include <random>
#include <string>
#include <vector>

#include "cardtable/card_type_table.h"
#include "convert/card.h"
#include "screen/screen.h"

namespace cardtag {

// A table of these names in this order, with their key lengths, as the
// loader would make it.
inline CardTypeTable tableOf(const std::vector<std::string>& names) {
  return cardTypeTableOf(names);
}

// A text of 0 to maxLength characters drawn from `alphabet`.
inline std::string randomText(std::mt19937& rng, const std::string& alphabet, int maxLength) {
  std::string s(rng() % static_cast<unsigned>(maxLength + 1), ' ');
  for (char& c : s) c = alphabet[rng() % alphabet.size()];
  return s;
}

// A line held as the deck reader holds one: its bytes are followed by
// others that may be read but are not the line's (`after`, which must not
// show in anything built from it).
struct HeldLine {
  explicit HeldLine(const std::string& text, char after = '\x7f') : bytes(text, after) {}
  RawLine raw() const { return bytes.line(0, bytes.size(), bytes.size()); }

  PaddedBytes bytes;
};

// Row r of the screen without its trailing spaces.
inline std::string trimmedRow(const Screen& screen, int r) {
  std::string text(screen.rowText(r));
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

}  // namespace cardtag
