#include "convert/key_scan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "convert/key_memo.h"
#include "test_support.h"

namespace cardtag {
namespace {

// What a scan found: the matches in table order, then the entry that ended
// the scan (0 when none did).
std::vector<int> listOf(const MatchList& m) {
  std::vector<int> found(m.numbers.begin(), m.numbers.begin() + m.count);
  found.push_back(m.stoppedBy == kNoStop ? 0 : m.stoppedBy);
  return found;
}

std::vector<int> plain(const CardTypeTable& table, std::string_view line) {
  MatchList m;
  plainKeyScan(table, line, m);
  return listOf(m);
}

std::vector<int> indexed(const CardTypeTable& table, std::string_view line) {
  const KeyIndex index = buildKeyIndex(table);
  MatchList m;
  indexedKeyScan(index, line, m);
  return listOf(m);
}

TEST(KeyScan, OrderedScanCases) {
  struct Case {
    std::vector<std::string> names;
    std::string line;
    std::vector<int> matches;
  } cases[] = {
      // The matches, then the entry that ended the scan.
      {{"CI", "C"}, "C", {1}},  // C is less than CI: the scan ends at once
      {{"CI", "C"}, "CX", {2, 0}},
      {{"*", "*FIX", "*FREE"}, "* text", {1, 2}},  // space < F ends the scan at *FIX
      {{"*", "*FIX", "*FREE"}, "*FREE", {1, 3, 0}},
      {{"C_A", "C_B"}, "CI", {1, 2, 0}},
      {{"", "_X", "AB"}, "AB", {1, 2, 3, 0}},  // empty keys match every line the scan reaches
      {{"", "B"}, "A", {1, 2}},
      {{"CI", "CI_X", "ER"}, "CI 1", {1, 2, 3}},  // the same key twice
      {{"AB"}, "A", {1}},
      {{"A", "B", "C"}, "", {1}},  // the empty line is less than every key
      {{"\x80", "A"}, "A", {1}},   // unsigned codes: 0x80 sorts after A
      {{"A", "\x80"}, "\x80x", {2, 0}},
      {{"ZZ", "A"}, "A", {1}},  // out of order: ZZ stops the scan
      {{"ZZ", "A"}, "ZZ", {1, 0}},
  };
  for (const Case& c : cases) {
    const CardTypeTable table = tableOf(c.names);
    EXPECT_EQ(plain(table, c.line), c.matches) << "line '" << c.line << "'";
    EXPECT_EQ(indexed(table, c.line), c.matches) << "line '" << c.line << "'";
  }
}

// The index must give exactly the ordered scan's list for any table, sorted
// or not, and any line, including lines shorter than keys.
TEST(KeyScan, IndexAgreesWithTheOrderedScanOnRandomTablesAndLines) {
  std::mt19937 rng(20261222);
  const std::string alphabet = "ABC_ *\x80\xff";
  auto randomText = [&](int maxLength) { return cardtag::randomText(rng, alphabet, maxLength); };
  for (int round = 0; round < 3000; ++round) {
    // Some tables large enough that inner nodes have many children.
    std::vector<std::string> names(1 + rng() % (round % 3 == 0 ? 80 : 12));
    // Now and then keys alike in their first eight bytes and more, which
    // the order is not told by.
    const std::string stem = round % 4 == 1 ? "AB*AB*AB" : "";
    const auto stemmed = [&] { return stem.substr(0, rng() % 2 ? stem.size() : rng() % 8); };
    for (std::string& name : names) name = stemmed() + randomText(5);
    if (round % 2 == 0) std::sort(names.begin(), names.end());
    const CardTypeTable table = tableOf(names);
    const KeyIndex index = buildKeyIndex(table);
    // The same names in key order, as the table tool writes them, which
    // the index takes as they stand.
    std::vector<std::string> keyed = names;
    std::stable_sort(keyed.begin(), keyed.end(), [](const std::string& a, const std::string& b) {
      return compareText(std::string_view(a).substr(0, keyLengthOf(a)),
                         std::string_view(b).substr(0, keyLengthOf(b))) < 0;
    });
    const CardTypeTable keyedTable = tableOf(keyed);
    const KeyIndex keyedIndex = buildKeyIndex(keyedTable);
    ASSERT_TRUE(keyedIndex.inOrder) << "round " << round;
    for (int i = 0; i < 20; ++i) {
      const std::string line = stemmed() + randomText(6);
      MatchList m;
      indexedKeyScan(index, line, m);
      ASSERT_EQ(listOf(m), plain(table, line)) << "round " << round << " line '" << line << "'";
      indexedKeyScan(keyedIndex, line, m);
      ASSERT_EQ(listOf(m), plain(keyedTable, line))
          << "round " << round << " in key order, line '" << line << "'";
    }
  }
}

TEST(KeyScan, FiveHundredEmptyKeysAllMatch) {
  const CardTypeTable table = tableOf(std::vector<std::string>(500, ""));
  EXPECT_EQ(indexed(table, "X").size(), 501u);  // 500 matches, then no stop
}

// The remembered scan, with the line given as the classifier gives it: its
// beginning, and the card image (the line padded with spaces to 98).
std::vector<int> remembered(const KeyIndex& index, KeyScanMemo& memo, const std::string& line) {
  std::string image = line.substr(0, 98);
  image.resize(98, ' ');
  MatchList m;
  m.numbers.fill(-7);  // nothing left from an earlier answer
  rememberedKeyScan(index, memo, std::string_view(line).substr(0, index.maxKeyLength), image.data(),
                    m);
  return listOf(m);
}

// Lines that begin alike but differ in length or past the longest key, a
// line of spaces against a shorter line that the image pads with spaces,
// beginnings that share a slot, more matches than a slot keeps, and tables
// with no space in a key (whose beginnings are cut after their first
// space): every answer, remembered or not, is the ordered scan's.
TEST(KeyScanMemo, EveryAnswerIsTheOrderedScans) {
  std::mt19937 rng(1222);
  const std::string alphabet = "AB _*\x80", spaceless = "AB_*\x01\x80";
  auto randomText = [&](int maxLength) { return cardtag::randomText(rng, alphabet, maxLength); };
  for (int round = 0; round < 400; ++round) {
    std::vector<std::string> names(1 + rng() % 60);
    // Keys of up to 16 characters, and now and then one longer.
    for (std::string& name : names) {
      name = cardtag::randomText(rng, round % 3 == 1 ? spaceless : alphabet,
                                 round % 5 == 0 ? 18 : 16);
    }
    if (round % 2 == 0) std::sort(names.begin(), names.end());
    const CardTypeTable table = tableOf(names);
    const KeyIndex index = buildKeyIndex(table);
    KeyScanMemo memo = makeKeyScanMemo(index);
    std::vector<std::string> lines;
    for (int i = 0; i < 3000; ++i) {
      // Two in three lines repeat an earlier beginning with another tail.
      if (!lines.empty() && rng() % 3 != 0) {
        const std::string& earlier = lines[rng() % lines.size()];
        lines.push_back(earlier.substr(0, index.maxKeyLength) + randomText(4));
      } else {
        lines.push_back(randomText(20));
      }
      const std::string& line = lines.back();
      ASSERT_EQ(remembered(index, memo, line), plain(table, line.substr(0, index.maxKeyLength)))
          << "round " << round << " line '" << line << "'";
    }
  }
}

// With no space in a key, "AB 1" and "AB 22" share the remembered scan of
// "AB " (not of "AB": "AB\x01" is greater than "AB" and less than "AB ");
// a key holding a space keeps the whole beginning.
TEST(KeyScanMemo, ABeginningEndsAtItsFirstSpaceOnlyWhenNoKeyHoldsOne) {
  struct Case {
    std::vector<std::string> names;
    bool cut;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {{"A", "AB", "AB\x01", "AB9_X", "ABC"},
       true,
       {"AB 1", "AB 22", "AB", "AB9 1", "A 9", "AB 9", " A", "AB\x01 2"}},
      {{"A", "A B", "A C_X"}, false, {"A B", "A C", "A BC", "A A", "A"}},
  };
  for (const Case& c : cases) {
    const CardTypeTable table = tableOf(c.names);
    const KeyIndex index = buildKeyIndex(table);
    KeyScanMemo memo = makeKeyScanMemo(index);
    EXPECT_EQ(memo.cut == SpaceCut::atFirstSpace, c.cut) << c.names[1];
    for (int pass = 0; pass < 2; ++pass) {
      for (const std::string& line : c.lines) {
        EXPECT_EQ(remembered(index, memo, line), plain(table, line.substr(0, index.maxKeyLength)))
            << "table with " << c.names[1] << ", pass " << pass << ", line '" << line << "'";
      }
    }
  }
}

// Keys that are prefixes of each other: a line matches one for each of its
// first characters, up to as many as a slot keeps and past it.
TEST(KeyScanMemo, LinesOfManyMatchesAreAnsweredWhole) {
  std::vector<std::string> names;
  for (std::size_t n = 1; n <= KeyScanMemo::kLongestKey; ++n) names.push_back(std::string(n, 'A'));
  const CardTypeTable table = tableOf(names);
  const KeyIndex index = buildKeyIndex(table);
  KeyScanMemo memo = makeKeyScanMemo(index);
  for (int pass = 0; pass < 2; ++pass) {
    for (int n = KeyScanMemo::kRememberedMatches - 1; n <= KeyScanMemo::kRememberedMatches + 2;
         ++n) {
      const std::string line = std::string(static_cast<std::size_t>(n), 'A') + " 7";
      EXPECT_EQ(remembered(index, memo, line), plain(table, line.substr(0, index.maxKeyLength)))
          << "pass " << pass << ", " << n << " matches";
    }
  }
}

TEST(KeyScanMemo, KeysLongerThanSixteenAreScannedEveryTime) {
  const CardTypeTable table = tableOf({"AAAAAAAAAAAAAAAAB_X", "AAAAAAAAAAAAAAAAC"});
  const KeyIndex index = buildKeyIndex(table);
  KeyScanMemo memo = makeKeyScanMemo(index);
  EXPECT_FALSE(memo.used);
  // Alike in their first 16 characters, told apart by the 17th.
  EXPECT_EQ(remembered(index, memo, "AAAAAAAAAAAAAAAAB"), (std::vector<int>{1, 2}));
  EXPECT_EQ(remembered(index, memo, "AAAAAAAAAAAAAAAAC"), (std::vector<int>{2, 0}));
}

}  // namespace
}  // namespace cardtag
