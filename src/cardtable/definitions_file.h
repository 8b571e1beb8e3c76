// The definitions file LEARN.FND.
//
// Only two header fields are read: signed 32-bit little-endian values at
// byte 72 (`nameBlockOffset`, where the name block starts) and byte 76
// (`nameBlockSize`, its length counting the NUL after the last name).  The
// name block holds the names one after another, each ended by a NUL; the
// loader consumes nameBlockSize - 1 bytes.  Bytes at or past the end of the
// file read as NUL, which is no failure.  Nothing else is validated.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/failure_codes.h"
#include "cardtable/card_type_table.h"
#include "host/files.h"

namespace cardtag {

inline constexpr std::uint64_t kNameBlockOffsetField = 72;
inline constexpr std::uint64_t kHeaderSize = 80;

struct DefinitionsHeader {
  std::int32_t nameBlockOffset = 0;
  std::int32_t nameBlockSize = 0;
  // How many of the header's 80 bytes the file holds: the file's size when
  // it is shorter than its header.
  std::uint32_t bytesPresent = 0;
  // Set by the loader when the file ended inside the part of the name block
  // it read (its bytes past the end read as NUL): how many of the block's
  // bytes the file held, 0 for a block that starts at or past its end.  -1
  // when the file held every byte read.
  std::int64_t nameBlockHeld = -1;
};

// The header (bytes past the end of the file read as 0).
[[nodiscard]] Failure readDefinitionsHeader(RandomFile& file, DefinitionsHeader& header);

// Fills `table` from the file.  Fails with 6 when nameBlockOffset is
// 2,147,483,647 or nameBlockSize is -2,147,483,648, 63 for a negative
// nameBlockOffset, 9 when a 501st entry begins, 5 for a name longer than
// 32,767 characters, or the read's own code (load_failure.h says which
// codes refuse the table and what each means).  `table` is complete only on
// success.  The header read on the way goes to `header` when one is given,
// with how much of the name block the file held, on failure too.
[[nodiscard]] Failure loadCardTypeTable(RandomFile& file, CardTypeTable& table,
                                        DefinitionsHeader* header = nullptr);

// The 80-byte header with the two fields set and every other byte 0.
std::string definitionsHeader(std::int32_t nameBlockOffset, std::int32_t nameBlockSize);

// A whole definitions file holding these names: the header, then the names
// from byte 80, each followed by one NUL.
std::string definitionsFileFor(const std::vector<std::string>& names);

}  // namespace cardtag
