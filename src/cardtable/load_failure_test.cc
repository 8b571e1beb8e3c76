#include "cardtable/load_failure.h"

#include <gtest/gtest.h>

#include "fakes/fake_host.h"

namespace cardtag {
namespace {

// Both parts are needed because refusalReason picks its words from the header as well as the code.
struct LoadAnswer {
  Failure code;
  DefinitionsHeader header;
};

LoadAnswer load(const std::string& bytes) {
  FakeFileSystem fs;
  fs.files["LEARN.FND"] = bytes;
  std::unique_ptr<RandomFile> file;
  EXPECT_EQ(fs.openRandom("LEARN.FND", file), kOk);
  CardTypeTable table;
  LoadAnswer answer{};
  // The loader hands out the header before it checks the values, so it is filled even when the
  // table is refused.
  answer.code = loadCardTypeTable(*file, table, &answer.header);
  return answer;
}

// The size counts every NUL, the last included, so the loader finds exactly count entries of
// length characters each. With 501 names of one character the block is 1,002 bytes, and the NUL at
// its 1,000th byte begins the entry that is refused.
std::string names(int count, std::size_t length) {
  std::string block;
  for (int i = 0; i < count; ++i) block += std::string(length, 'N') + '\0';
  return definitionsHeader(80, static_cast<std::int32_t>(block.size())) + block;
}

// Every way cardtag refuses a table: the loader's code, cardtag's words
// for it and the table tool's, from the file as the loader reads it, and
// what tells a file that is no definitions file at all.
TEST(TableRefusal, EachRefusedFileItsCodeAndBothDescriptions) {
  struct Case {
    std::string label;
    std::string bytes;
    Failure code;
    std::string cause;
    std::string reason;
    std::string remark;  // what says the file is none
  } cases[] = {
      // A file of 2 GB could reach that far: the loader does not ask.
      {"offset 2147483647", definitionsHeader(2147483647, 8), kOverflow,
       "a header value out of range",
       "nameBlockOffset is 2147483647: cardtag ends with code 6 (Overflow)", ""},
      {"size -2147483648", definitionsHeader(80, -2147483647 - 1), kOverflow,
       "a header value out of range",
       "nameBlockSize is -2147483648: cardtag ends with code 6 (Overflow)",
       "its header gives the name block a size of -2147483648 bytes"},
      {"negative offset", definitionsHeader(-1, 8), kBadRecordNumber,
       "a negative name-block offset in the header",
       "nameBlockOffset -1 is negative: cardtag ends with code 63 (Bad record number)",
       "its header puts a name block of 8 bytes at byte -1, before the file's start"},
      // Names of the file's own: a table someone built, too big for cardtag.
      {"501 entries", names(501, 1), kSubscriptOutOfRange, "more than 500 card types",
       "the name block holds more than 500 entries: cardtag ends with code 9 (Subscript out of "
       "range)",
       ""},
      {"a name of 32768", names(1, 32768), kIllegalFunctionCall,
       "a card-type name longer than 32767 bytes",
       "a name is longer than 32767 characters: cardtag ends with code 5 (Illegal function "
       "call)",
       ""},
      // A deck: bytes 72 to 79 are "AAAAAAAA", a block far past the file.
      {"a text file", std::string(100, 'A') + "\r\n", kSubscriptOutOfRange,
       "more than 500 card types",
       "the name block holds more than 500 entries: cardtag ends with code 9 (Subscript out of "
       "range)",
       "its header puts a name block of 1094795585 bytes at byte 1094795585, past the end of "
       "the file"},
      // The NULs past the end are the 500 names.
      {"a block past the file's end", definitionsHeader(80, 100000) + std::string("AB\0CD\0", 6), kSubscriptOutOfRange,
       "more than 500 card types",
       "the name block holds more than 500 entries: cardtag ends with code 9 (Subscript out of "
       "range)",
       "its header puts a name block of 100000 bytes at byte 80, of which the file holds 6"},
  };
  for (const Case& c : cases) {
    const LoadAnswer answer = load(c.bytes);
    EXPECT_EQ(answer.code, c.code) << c.label;
    EXPECT_TRUE(isTableRefusal(answer.code)) << c.label;
    EXPECT_EQ(tableRefusalCause(answer.code), c.cause) << c.label;
    const std::string remark =
        c.remark.empty() ? "" : " (T.FND is not a definitions file: " + c.remark + ")";
    EXPECT_EQ(notDefinitionsRemark(answer.code, answer.header, "T.FND"), remark) << c.label;
    EXPECT_EQ(refusalReason(answer.code, answer.header, "T.FND"), c.reason + remark) << c.label;
  }
  // A table that loads is told nothing of the kind, its block past the end
  // of the file too.
  const LoadAnswer truncated = load(definitionsHeader(80, 40) + std::string("CI\0", 3));
  ASSERT_EQ(truncated.code, kOk);
  EXPECT_EQ(truncated.header.nameBlockHeld, 3);
  EXPECT_EQ(notDefinitionsRemark(truncated.code, truncated.header, "T.FND"), "");
  // The limits themselves load, and a failed read is the host's, no refusal.
  EXPECT_EQ(load(names(500, 1)).code, kOk);
  EXPECT_EQ(load(names(1, 32767)).code, kOk);
  for (Failure code : {kOk, kDeviceIoError, kFileNotFound, kPathFileAccessError})
    EXPECT_FALSE(isTableRefusal(code)) << code;
}

TEST(TableLoadNote, AShortFileAndAnEmptyNameBlock) {
  // What a table of no names holds, and does to a deck.
  const std::string oneEmptyName =
      ": the table is one entry with an empty name, which every card the key scan reaches "
      "matches (tagged 001, no name), while blank and free-format cards show the "
      "internal-error block (no entry is named BLANK_LINE or ASCII_LINE)";
  struct Case {
    std::string bytes;
    std::string note;
  } cases[] = {
      {"", "0 bytes, shorter than its 80-byte header" + oneEmptyName},
      {std::string(27, 'x'),
       "27 bytes, shorter than its 80-byte header" + oneEmptyName},
      {definitionsHeader(80, 300).substr(0, 78), "78 bytes, shorter than its 80-byte header"},
      {definitionsHeader(80, 1), "the name block is empty" + oneEmptyName},
      {definitionsHeader(80, -7), "the name block is empty" + oneEmptyName},
      {definitionsFileFor({"A"}), ""},
  };
  for (const Case& c : cases) {
    const LoadAnswer answer = load(c.bytes);
    ASSERT_EQ(answer.code, kOk) << c.note;
    EXPECT_EQ(tableLoadNote(answer.header), c.note) << c.bytes.size();
  }
}

}  // namespace
}  // namespace cardtag
