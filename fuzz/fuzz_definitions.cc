// The definitions-file loader on arbitrary bytes: it loads a table or fails
// with one of its own codes, never reads out of bounds, and is quick; and
// it reads the names as a reading of the name block byte by byte does.
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "cardtable/definitions_file.h"
#include "fakes/fake_host.h"

namespace {

using namespace cardtag;

// The name block read a byte at a time, each byte at or past the end of
// the file a NUL: the names, or the code that stops the load (0 when none).
int plainReading(const std::string& file, std::vector<std::string>& names) {
  const std::uint8_t* header = reinterpret_cast<const std::uint8_t*>(file.data());
  const auto field = [&](std::size_t at) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i) {
      const std::uint32_t b = at + i < file.size() ? header[at + i] : 0;
      v |= b << (8 * i);
    }
    return static_cast<std::int32_t>(v);
  };
  const std::int32_t offset = field(kNameBlockOffsetField);
  const std::int32_t blockSize = field(kNameBlockOffsetField + 4);
  if (offset == INT32_MAX) return kOverflow.code();
  if (offset < 0) return kBadRecordNumber.code();
  if (blockSize == INT32_MIN) return kOverflow.code();
  names.assign(1, "");
  const std::int64_t consumed = blockSize > 1 ? std::int64_t{blockSize} - 1 : 0;
  for (std::int64_t i = 0; i < consumed; ++i) {
    const std::uint64_t at = static_cast<std::uint64_t>(offset) + static_cast<std::uint64_t>(i);
    const char c = at < file.size() ? file[at] : '\0';
    if (c == '\0') {
      if (names.size() == kMaxCardTypes) return kSubscriptOutOfRange.code();
      names.emplace_back();
    } else {
      if (names.back().size() == kMaxNameLength) return kIllegalFunctionCall.code();
      names.back() += c;
    }
  }
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FakeFileSystem fs;
  fs.files["LEARN.FND"] = std::string(reinterpret_cast<const char*>(data), size);
  std::unique_ptr<RandomFile> file;
  if (fs.openRandom("LEARN.FND", file) != kOk) std::abort();
  CardTypeTable table;
  const auto start = std::chrono::steady_clock::now();
  const Failure code = loadCardTypeTable(*file, table);
  if (std::chrono::steady_clock::now() - start > std::chrono::milliseconds(250)) std::abort();
  std::vector<std::string> expected;
  if (plainReading(fs.files["LEARN.FND"], expected) != code.code()) std::abort();
  switch (code.code()) {
    case kOk.code():
      break;
    case kIllegalFunctionCall.code():
    case kOverflow.code():
    case kSubscriptOutOfRange.code():
    case kBadRecordNumber.code():
      return 0;
    default:
      std::abort();
  }
  if (table.count() < 1 || table.count() > kMaxCardTypes) std::abort();
  if (static_cast<std::size_t>(table.count()) != expected.size()) std::abort();
  for (int n = 1; n <= table.count(); ++n) {
    if (table.entry(n).name != expected[static_cast<std::size_t>(n - 1)]) std::abort();
  }
  for (const CardType& entry : table.entries) {
    if (entry.name.size() > kMaxNameLength) std::abort();
    if (entry.name.find('\0') != std::string::npos) std::abort();
    if (entry.keyLength != keyLengthOf(entry.name)) std::abort();
  }
  return 0;
}
