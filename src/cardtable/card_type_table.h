// The card-type table: the names of the card types in file order, each
// with its match key.  Filled once by the loader, read-only afterwards.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace cardtag {

inline constexpr int kMaxCardTypes = 500;
inline constexpr std::size_t kMaxNameLength = 32767;

struct CardType {
  // The name's bytes in the table's own (CardTypeTable::names): at least
  // kNameSlack more bytes are readable past its end.
  std::string_view name;
  // The characters in front of the first "_", or the whole name: the key.
  std::int16_t keyLength = 0;

  std::string_view key() const { return name.substr(0, keyLength); }
};

// Moved, never copied: its entries view the bytes it holds.
struct CardTypeTable {
  CardTypeTable() = default;
  CardTypeTable(CardTypeTable&&) noexcept = default;
  CardTypeTable& operator=(CardTypeTable&&) noexcept = default;
  CardTypeTable(const CardTypeTable&) = delete;
  CardTypeTable& operator=(const CardTypeTable&) = delete;

  // Table number n is entries[n - 1]; a loaded table has 1 to 500 entries.
  std::vector<CardType> entries;
  // The names, each followed by its NUL, as the definitions file holds
  // them, and kNameSlack readable bytes after the last.
  std::unique_ptr<char[]> names;

  int count() const { return static_cast<int>(entries.size()); }
  const CardType& entry(int n) const { return entries[static_cast<std::size_t>(n - 1)]; }
};

// The bytes past a table's names that may be read, so that a key is read
// a word at a time.
inline constexpr std::size_t kNameSlack = 16;

// The table of these names in this order, as the loader makes it from a
// file that holds them.
CardTypeTable cardTypeTableOf(const std::vector<std::string>& names);

// The position of the first "_", or the whole length (at most 32,767).
std::int16_t keyLengthOf(std::string_view name);
// Whether a name in a list of names reads as one name without quotes: it
// is not empty and holds no space, comma or double quote.
bool readsAsOneName(std::string_view name);

// The text comparison of names, keys and lines: character by character on
// the unsigned codes, a proper prefix less than the longer text.  Negative
// when a < b, 0 when equal, positive when a > b.
int compareText(std::string_view a, std::string_view b);

}  // namespace cardtag
