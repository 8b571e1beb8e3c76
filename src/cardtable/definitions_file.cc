#include "cardtable/definitions_file.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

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

  table.entries.assign(1, CardType{});
  // Room for the largest table: no entry is moved while the names arrive.
  table.entries.reserve(kMaxCardTypes);
  std::uint64_t position = static_cast<std::uint64_t>(nameBlockOffset);
  std::uint64_t remaining = nameBlockSize > 1 ? static_cast<std::uint64_t>(nameBlockSize) - 1 : 0;
  // Large reads: a huge nameBlockSize still ends quickly, since 501 NULs
  // or a name of 32,768 characters stop it within the first few megabytes.
  std::array<char, 64 * 1024> chunk;
  while (remaining > 0) {
    const std::size_t n =
        static_cast<std::size_t>(std::min<std::uint64_t>(remaining, chunk.size()));
    std::size_t got = 0;
    if (const Failure f = readZeroFilled(file, position, chunk.data(), n, got); f != kOk) return f;
    if (got < n && read->nameBlockHeld < 0)
      read->nameBlockHeld = static_cast<std::int64_t>(position + got) - nameBlockOffset;
    // A name's characters are taken up to its NUL in one piece; a name
    // that would pass the limit fails where its 32,768th character is.
    for (std::size_t i = 0; i < n;) {
      const auto* nul = static_cast<const char*>(std::memchr(chunk.data() + i, '\0', n - i));
      const std::size_t end = nul ? static_cast<std::size_t>(nul - chunk.data()) : n;
      std::string& name = table.entries.back().name;
      if (end - i > kMaxNameLength - name.size()) return kIllegalFunctionCall;
      name.append(chunk.data() + i, end - i);
      if (end == n) break;
      if (table.count() == kMaxCardTypes) return kSubscriptOutOfRange;
      table.entries.emplace_back();
      i = end + 1;
    }
    position += n;
    remaining -= n;
  }
  for (CardType& entry : table.entries) {
    entry.keyLength = keyLengthOf(entry.name);
  }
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
