#include "cardtable/definitions_file.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>

#include "kernels/byte_kernels.h"

namespace cardtag {

namespace {

std::int32_t readInt32(const unsigned char* p) {
  const std::uint32_t u = static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                          static_cast<std::uint32_t>(p[2]) << 16 |
                          static_cast<std::uint32_t>(p[3]) << 24;
  return static_cast<std::int32_t>(u);
}

void putInt32(std::string& out, std::size_t at, std::int32_t value) {
  const auto u = static_cast<std::uint32_t>(value);
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<char>((u >> (8 * i)) & 0xff);
}

// A read that comes back short is filled with zeros: past the end of the
// file every byte reads as NUL.  `got` is what the file held.
Failure readZeroFilled(RandomFile& file, std::uint64_t offset, char* buffer, std::size_t n,
                       std::size_t& got) {
  got = 0;
  if (const Failure f = file.readAt(offset, buffer, n, got); f != kOk) return f;
  std::memset(buffer + got, 0, n - got);
  return kOk;
}

// The key length of the n bytes of a name at `name`, which are followed by
// readable bytes: a name shorter than its marks' reach takes it from them.
std::int16_t keyLengthAt(const char* name, std::size_t n) {
  if (n >= kNameMarksRead) return keyLengthOf({name, n});
  return static_cast<std::int16_t>(std::countr_zero(nameMarks(name) >> 16 | 1u << n));
}

}  // namespace

Failure readDefinitionsHeader(RandomFile& file, DefinitionsHeader& header) {
  std::array<unsigned char, kHeaderSize> bytes;
  std::size_t got = 0;
  if (const Failure f = file.readAt(0, reinterpret_cast<char*>(bytes.data()), bytes.size(), got);
      f != kOk)
    return f;
  std::memset(bytes.data() + got, 0, bytes.size() - got);
  header.nameBlockOffset = readInt32(bytes.data() + kNameBlockOffsetField);
  header.nameBlockSize = readInt32(bytes.data() + kNameBlockOffsetField + 4);
  header.bytesPresent = static_cast<std::uint32_t>(got);
  return kOk;
}

Failure loadCardTypeTable(RandomFile& file, CardTypeTable& table, DefinitionsHeader* read) {
  DefinitionsHeader header;
  if (const Failure f = readDefinitionsHeader(file, header); f != kOk) return f;
  DefinitionsHeader unwanted;
  if (read == nullptr) read = &unwanted;
  *read = header;
  const std::int32_t nameBlockOffset = header.nameBlockOffset;
  const std::int32_t nameBlockSize = header.nameBlockSize;
  if (nameBlockOffset == std::numeric_limits<std::int32_t>::max()) return kOverflow;
  if (nameBlockOffset < 0) return kBadRecordNumber;
  if (nameBlockSize == std::numeric_limits<std::int32_t>::min()) return kOverflow;

  table.entries.clear();
  const std::uint64_t position = static_cast<std::uint64_t>(nameBlockOffset);
  const std::uint64_t remaining =
      nameBlockSize > 1 ? static_cast<std::uint64_t>(nameBlockSize) - 1 : 0;
  // No table holds more: within these bytes either a 501st entry begins or
  // a name passes the limit.  They are read in large reads, so that a huge
  // nameBlockSize still ends quickly, into the table's bytes, which grow
  // with them.
  constexpr std::uint64_t kLongestBlock = kMaxCardTypes * (kMaxNameLength + 1);
  const auto held = static_cast<std::size_t>(std::min(remaining, kLongestBlock));
  constexpr std::size_t kChunk = 64 * 1024;
  std::size_t room = std::min(held, kChunk);
  table.names = std::make_unique_for_overwrite<char[]>(room + kNameSlack);
  table.entries.reserve(kMaxCardTypes);
  std::size_t done = 0;
  std::size_t start = 0;  // of the name being read
  const auto add = [&](std::size_t stop) {
    const char* name = table.names.get() + start;
    table.entries.push_back({{name, stop - start}, keyLengthAt(name, stop - start)});
  };
  while (done < held) {
    const std::size_t n = std::min(held - done, kChunk);
    if (done + n > room) {
      // Rare: the names already made are moved with their bytes.
      room = std::min(held, std::max(2 * room, done + n));
      auto grown = std::make_unique_for_overwrite<char[]>(room + kNameSlack);
      std::memcpy(grown.get(), table.names.get(), done);
      for (CardType& entry : table.entries) {
        entry.name = {grown.get() + (entry.name.data() - table.names.get()), entry.name.size()};
      }
      table.names = std::move(grown);
    }
    char* const bytes = table.names.get();
    std::size_t got = 0;
    if (const Failure f = readZeroFilled(file, position + done, bytes + done, n, got); f != kOk)
      return f;
    if (got < n && read->nameBlockHeld < 0)
      read->nameBlockHeld = static_cast<std::int64_t>(done + got);
    // Each NUL ends a name, found 16 bytes at a time; a name that would
    // pass the limit fails where its 32,768th character is.  (The marks
    // past the bytes read, of bytes not read yet, are cut off; a key's
    // end is read past its name's in the room the bytes have.)
    const std::size_t end = done + n;
    for (std::size_t at = done; at < end; at += kNameMarksRead) {
      std::uint32_t nuls = nameMarks(bytes + at) & 0xffffu;
      if (end - at < kNameMarksRead) nuls &= (1u << (end - at)) - 1;
      for (; nuls != 0; nuls &= nuls - 1) {
        const std::size_t stop = at + static_cast<std::size_t>(std::countr_zero(nuls));
        if (stop - start > kMaxNameLength) return kIllegalFunctionCall;
        if (table.count() + 1 == kMaxCardTypes) return kSubscriptOutOfRange;
        add(stop);
        start = stop + 1;
      }
    }
    if (end - start > kMaxNameLength) return kIllegalFunctionCall;
    done = end;
  }
  std::memset(table.names.get() + held, 0, kNameSlack);
  add(held);
  return kOk;
}

std::string definitionsHeader(std::int32_t nameBlockOffset, std::int32_t nameBlockSize) {
  std::string header(kHeaderSize, '\0');
  putInt32(header, kNameBlockOffsetField, nameBlockOffset);
  putInt32(header, kNameBlockOffsetField + 4, nameBlockSize);
  return header;
}

std::string definitionsFileFor(const std::vector<std::string>& names) {
  std::string block;
  for (const std::string& name : names) {
    block += name;
    block += '\0';
  }
  return definitionsHeader(static_cast<std::int32_t>(kHeaderSize),
                           static_cast<std::int32_t>(block.size())) +
         block;
}

}  // namespace cardtag
