// The names of a table's card types as a warning of several matches lists
// them: each name's form is made the first time a warning lists it, and
// copied as it stands from then on, with no test of its bytes; and a list
// of a few names is kept whole once made, since the lines that begin alike
// match alike and warn with the same list.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cardtable/card_type_table.h"
#include "host/diagnostic_sink.h"
#include "base/line_buffer.h"

namespace cardtag {

inline constexpr std::string_view kListSeparator = ", ";

// A name's form is ", " and the name as its glyphs, quoted where it would
// not read as one name (readsAsOneName), a double quote and a backslash
// inside the quotes after a backslash.
class ListedNames {
 public:
  // Made empty: nothing is taken until the first list.
  ListedNames() = default;

  // Appends the names of the table numbers `numbers`, the first without
  // its separator, making the forms not made yet.  The table is the one
  // every call names.
  void append(DiagnosticLine& out, const CardTypeTable& table, const std::int16_t* numbers,
              int count);

 private:
  // A form that fits a slot is copied in one block; a longer one is kept
  // whole in `longer`, its slot holding its index there.
  static constexpr std::size_t kSlot = LineBuffer::kPieceBlock;
  using Slot = std::array<char, kSlot>;

  // Lists of kKeptFrom to kKeptNames names, one a set (chosen by the
  // numbers), the last made there; a shorter list costs no more made anew.
  static constexpr int kKeptFrom = 3;
  static constexpr int kKeptNames = 15;
  static constexpr int kListBits = 6;
  struct KeptList {
    int count = 0;  // 0: none kept
    std::array<std::int16_t, kKeptNames> numbers;
    std::string text;
  };

  void make(const CardTypeTable& table, int n);
  template <typename Out>
  void appendEach(Out& out, const CardTypeTable& table, const std::int16_t* numbers, int count);

  std::unique_ptr<Slot[]> slots_;           // index: the table number
  std::unique_ptr<std::uint16_t[]> sizes_;  // of each form; 0 while not made
  std::vector<std::string> longer_;
  std::unique_ptr<KeptList[]> lists_;
  LineBuffer form_;  // where a name's form is made
};

}  // namespace cardtag
