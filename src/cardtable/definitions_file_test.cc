/*
 * Runs the loader on definitions files built in memory and compares the names, key lengths and
 * failure codes it gives. The usual path is fileWith, which puts a header in front of a tail, then
 * load, which serves the bytes from a fake file system and copies the table out. The tests of a
 * failed read and of a cut header call the loader themselves, because they need the fake's failure
 * settings or the header that was read.
 */
#include "cardtable/definitions_file.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "fakes/fake_host.h"

namespace cardtag {
namespace {

// Both lists stay empty when the load fails, since a table is complete only on success.
struct Loaded {
  Failure code;
  std::vector<std::string> names;
  std::vector<int> keyLengths;
};

Loaded load(const std::string& bytes) {
  FakeFileSystem fs;
  fs.files["LEARN.FND"] = bytes;
  std::unique_ptr<RandomFile> file;
  // ASSERT_EQ works only in a function returning void, so this helper has to use EXPECT_EQ.
  EXPECT_EQ(fs.openRandom("LEARN.FND", file), kOk);
  CardTypeTable table;
  Loaded result{loadCardTypeTable(*file, table), {}, {}};
  if (result.code == kOk) {
    for (const CardType& e : table.entries) {
      // Copied, because the entry views bytes that are freed with `table` on return.
      result.names.emplace_back(e.name);
      result.keyLengths.push_back(e.keyLength);
    }
  }
  return result;
}

// The tail starts at byte 80, so offset 80 means its first byte and offset 86 its seventh.
std::string fileWith(std::int32_t offset, std::int32_t size, const std::string& tail) {
  return definitionsHeader(offset, size) + tail;
}

using Names = std::vector<std::string>;

// Each NUL consumed ends a name and the end of the consumed bytes ends one more. Size 7 consumes 6
// bytes, "CI_X", NUL and "E", which makes two names; a size of 1 or less consumes none and leaves
// one empty name.
TEST(LoadCardTypeTable, NameBlocksAsTheLoaderReadsThem) {
  // The explicit length keeps the NULs; without it the string would stop at the first.
  const std::string block("CI_X\0ER\0", 8);
  struct Case {
    std::string label;
    std::string bytes;
    Names names;
  } cases[] = {
      {"exact block", fileWith(80, 8, block), {"CI_X", "ER"}},
      {"block without the final NUL loses the last character",
       fileWith(80, 7, block),
       {"CI_X", "E"}},
      {"size 0", fileWith(80, 0, block), {""}},
      {"size 1", fileWith(80, 1, block), {""}},
      {"negative size", fileWith(80, -5, block), {""}},
      {"empty file", "", {""}},
      {"72 bytes", std::string(72, 'x'), {""}},
      {"offset 0 reads from the first byte", fileWith(0, 3, ""), {"", "", ""}},
      {"offset past the end reads NULs", fileWith(1000, 4, block), {"", "", "", ""}},
      {"block running past the end", fileWith(86, 5, block), {"R", "", "", ""}},
      {"leading and doubled NULs",
       fileWith(80, 6, std::string("\0A\0\0B\0", 6)),
       {"", "A", "", "B"}},
      {"last consumed byte a NUL", fileWith(80, 4, std::string("AB\0\0", 4)), {"AB", ""}},
      {"any byte but NUL is a name byte",
       fileWith(80, 8, std::string(" \t\r\n\xff_x\0", 8)),
       {" \t\r\n\xff_x"}},
  };
  for (const Case& c : cases) {
    const Loaded loaded = load(c.bytes);
    ASSERT_EQ(loaded.code, kOk) << c.label;
    EXPECT_EQ(loaded.names, c.names) << c.label;
  }
}

// The offset is judged before the size, and both before the name block is read. The last case
// passes those checks and fails at the 500th NUL, inside the first read.
TEST(LoadCardTypeTable, HeaderFailures) {
  struct Case {
    std::int32_t offset, size;
    Failure code;
  } cases[] = {
      {2147483647, 8, kOverflow},
      {-1, 8, kBadRecordNumber},
      {-2147483647 - 1, 8, kBadRecordNumber},
      {80, -2147483647 - 1, kOverflow},
      {80, 2147483647, kSubscriptOutOfRange},  // past the end: a NUL for every byte
  };
  for (const Case& c : cases)
    EXPECT_EQ(load(fileWith(c.offset, c.size, "")).code, c.code) << c.offset << " " << c.size;
}

TEST(LoadCardTypeTable, FiveHundredEntriesLoadAndTheFiveHundredAndFirstFails) {
  std::string block;
  for (int i = 0; i < 500; ++i) block += "N" + std::to_string(i) + '\0';
  // The last NUL is not consumed, so 499 NULs and the end of the block make 500 names. One byte
  // more consumes the 500th NUL, behind which a 501st entry would begin.
  EXPECT_EQ(load(fileWith(80, static_cast<std::int32_t>(block.size()), block)).names.size(), 500u);
  EXPECT_EQ(load(fileWith(80, static_cast<std::int32_t>(block.size()) + 1, block + '\0')).code,
            kSubscriptOutOfRange);
  EXPECT_EQ(load(fileWith(80, static_cast<std::int32_t>(block.size()) + 2, block + "X\0")).code,
            kSubscriptOutOfRange);
}

TEST(LoadCardTypeTable, NamesOfAtMost32767Characters) {
  const std::string longest(32767, 'a');
  // Size 32,768 consumes 32,767 bytes, exactly the limit.
  EXPECT_EQ(load(fileWith(80, 32768, longest + '\0')).names, Names{longest});
  EXPECT_EQ(load(fileWith(80, 32769, longest + "a\0")).code, kIllegalFunctionCall);
}

// The name block is read 64 KiB at a time: a name that straddles two reads
// is whole, its key ends at its first "_" even when that is in the second
// read, and the limit counts both parts.
TEST(LoadCardTypeTable, ANameAcrossTwoReadsIsWholeAndKeepsTheLimit) {
  const std::string first(32767, 'a'), second(100, 'b');
  // Starts at byte 32,869 of the block, so the first read holds 32,667 of its characters; its "_"
  // stands at byte 65,569, in the second.
  const std::string across = std::string(32700, 'c') + "_" + std::string(66, 'c');  // 32767
  const std::string block = first + '\0' + second + '\0' + across + '\0';
  ASSERT_LT(first.size() + second.size() + 2, 65536u);
  ASSERT_GT(block.size(), 65536u);
  const Loaded loaded = load(fileWith(80, static_cast<std::int32_t>(block.size()), block));
  ASSERT_EQ(loaded.code, kOk);
  // The second read outgrows the first 64 KiB of room, so `first` and `second` also show that
  // names already made follow their bytes into the larger buffer.
  EXPECT_EQ(loaded.names, (Names{first, second, across}));
  EXPECT_EQ(loaded.keyLengths, (std::vector<int>{32767, 100, 32700}));
  const std::string tooLong = first + '\0' + second + '\0' + across + "c" + '\0';
  EXPECT_EQ(load(fileWith(80, static_cast<std::int32_t>(tooLong.size()), tooLong)).code,
            kIllegalFunctionCall);
}

// Both loads fail within the first 64 KiB read: one at its 500th NUL, byte 2,499 of the block, the
// other because 65,536 bytes without a NUL pass the name limit.
TEST(LoadCardTypeTable, HugeBlocksEndQuickly) {
  const auto start = std::chrono::steady_clock::now();
  std::string many;
  for (int i = 0; i < 100000; ++i) many += std::string("NAME\0", 5);
  EXPECT_EQ(load(fileWith(80, static_cast<std::int32_t>(many.size()), many)).code,
            kSubscriptOutOfRange);
  EXPECT_EQ(load(fileWith(80, 2000000000, std::string(100000, 'x'))).code, kIllegalFunctionCall);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

TEST(LoadCardTypeTable, ReadFailuresCarryTheirOwnCode) {
  FakeFileSystem fs;
  fs.files["LEARN.FND"] = definitionsFileFor({"A"});
  std::unique_ptr<RandomFile> file;
  ASSERT_EQ(fs.openRandom("LEARN.FND", file), kOk);
  fs.failAt = "read LEARN.FND";
  fs.failAtCount = 2;  // the name block's, after the header's
  fs.injectedCode = kDeviceIoError;
  CardTypeTable table;
  // A failed read must not pass for a short one, which would be filled with NULs and load.
  EXPECT_EQ(loadCardTypeTable(*file, table), kDeviceIoError);
}

TEST(KeyLengthOf, CharactersBeforeTheFirstUnderscore) {
  EXPECT_EQ(keyLengthOf("CI"), 2);
  EXPECT_EQ(keyLengthOf("ER_CARD_X"), 2);
  EXPECT_EQ(keyLengthOf("_X"), 0);
  EXPECT_EQ(keyLengthOf(""), 0);
  // Names this short get their key length from a bit mask in the loader, not from keyLengthOf, and
  // both must agree. "*" has no "_", so the bit set at its length gives 1.
  EXPECT_EQ(load(definitionsFileFor({"BLANK_LINE", "_", "*"})).keyLengths,
            (std::vector<int>{5, 0, 1}));
}

TEST(DefinitionsFile, TheHeaderTellsHowManyOfItsBytesTheFileHolds) {
  const std::string whole = fileWith(80, 3, "AB\0");
  // The cuts fall before both fields (0, 40), between them and the end of the header (76, 79), and
  // at or past its end. Missing bytes read as 0, so each size still loads.
  for (std::size_t size : {std::size_t{0}, std::size_t{40}, std::size_t{76}, std::size_t{79},
                           std::size_t{80}, whole.size()}) {
    FakeFileSystem fs;
    fs.files["LEARN.FND"] = whole.substr(0, size);
    std::unique_ptr<RandomFile> file;
    ASSERT_EQ(fs.openRandom("LEARN.FND", file), kOk);
    CardTypeTable table;
    DefinitionsHeader header;
    ASSERT_EQ(loadCardTypeTable(*file, table, &header), kOk) << size;
    EXPECT_EQ(header.bytesPresent, std::min<std::size_t>(size, 80)) << size;
    EXPECT_EQ(header.nameBlockSize, size > 76 ? 3 : 0) << size;  // the low byte stands at 76
  }
}

}  // namespace
}  // namespace cardtag
