// The definitions-file loader on arbitrary bytes: it loads a table or fails
// with one of its own codes, never reads out of bounds, and is quick.
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "cardtable/definitions_file.h"
#include "fakes/fake_host.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace cardtag;
  FakeFileSystem fs;
  fs.files["LEARN.FND"] = std::string(reinterpret_cast<const char*>(data), size);
  std::unique_ptr<RandomFile> file;
  if (fs.openRandom("LEARN.FND", file) != kOk) std::abort();
  CardTypeTable table;
  const auto start = std::chrono::steady_clock::now();
  const Failure code = loadCardTypeTable(*file, table);
  if (std::chrono::steady_clock::now() - start > std::chrono::milliseconds(250)) std::abort();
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
  for (const CardType& entry : table.entries) {
    if (entry.name.size() > kMaxNameLength) std::abort();
    if (entry.name.find('\0') != std::string::npos) std::abort();
    if (entry.keyLength != keyLengthOf(entry.name)) std::abort();
  }
  return 0;
}
