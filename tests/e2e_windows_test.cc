// End-to-end under Wine: what only the Windows build does, with the names
// as Windows writes them.  Wine's Z: is this host's root, so a sandbox
// /tmp/x is Z:\tmp\x; its C: is the prefix's drive_c.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "cardtable/definitions_file.h"
#include "e2e_support.h"

namespace cardtag::e2e {
namespace {

const std::vector<std::string> kNames = {"*", "ASCII_LINE", "BLANK_LINE", "CI", "ER"};
const std::string kTagged = lrnLine("CI 1", "CI             004");

std::string onZ(const std::string& hostPath) {
  std::string name = "Z:" + hostPath;
  for (char& c : name) {
    if (c == '/') c = '\\';
  }
  return name;
}

class Windows : public ::testing::Test {
 protected:
  void SetUp() override {
    box_.write("learn.fnd", definitionsFileFor(kNames));
    box_.write("Deck.Dat", "CI 1\r\n");
  }
  Sandbox box_;
};

TEST_F(Windows, DriveLettersAndNamesOfAnyCase) {
  // The output name is at most 12 characters: Z:NAME is NAME in Z:'s
  // current directory, which is the sandbox.
  const Result z = runCardtag(box_, {onZ(box_.path("DECK.DAT")), "z:out"});
  EXPECT_EQ(z.status, 0) << z.screen;
  EXPECT_EQ(box_.read("OUT.LRN"), kTagged);

  const Result missing = runCardtag(box_, {"Q:\\DECK", "out"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.screen,
            "Critical Error Occured:  68\n\n"
            "Device unavailable in line 0 of module CARDTAG  at address 0000:0002\n");
}

TEST_F(Windows, TheSameFileUnderAnotherSpellingIsNeverEmptied) {
  box_.write("deck.lrn", "CI 1\r\n");
  std::filesystem::create_hard_link(box_.path("deck.lrn"), box_.path("LINK.LRN"));
  for (const std::string output : {".\\DECK.LRN", "Z:Deck", "link"}) {
    const Result r = runCardtag(box_, {"deck.lrn", output});
    EXPECT_EQ(r.status, 2) << output;
    EXPECT_EQ(r.screen, std::string(9, '\n') + "Input file can not equal output file\n") << output;
    EXPECT_EQ(box_.read("deck.lrn"), "CI 1\r\n") << output;
  }
}

TEST_F(Windows, DefinitionsFileAlongASemicolonPathOnBothDrives) {
  const std::string table = box_.read("learn.fnd");
  std::filesystem::remove(box_.path("learn.fnd"));
  box_.mkdir("first");
  box_.mkdir("first/LEARN.FND");  // a directory of that name is passed over
  box_.mkdir("second");
  box_.write("second/Learn.Fnd", table);
  // C: is the prefix's own drive: a directory there named as the sandbox.
  const std::string dirName = std::filesystem::path(box_.path("")).parent_path().filename();
  const std::filesystem::path onC = std::filesystem::path(CARDTAG_WINEPREFIX) / "drive_c" / dirName;
  std::filesystem::create_directories(onC);
  std::ofstream(onC / "LEARN.FND", std::ios::binary) << table;
  const std::string cName = "C:\\" + dirName;
  for (const std::string& path : {onZ(box_.path("first")) + ";" + onZ(box_.path("second")),
                                  onZ(box_.path("first")) + ";" + cName}) {
    const Result r = runCardtag(box_, {"deck.dat", "out"}, {{{"PATH", path}}});
    EXPECT_EQ(r.status, 0) << path << "\n" << r.screen;
    EXPECT_EQ(box_.read("OUT.LRN"), kTagged) << path;
  }
  std::filesystem::remove_all(onC);

  // This host's own form of list is no list on Windows.
  const Result none = runCardtag(box_, {"deck.dat", "out"},
                                 {{{"PATH", box_.path("first") + ":" + box_.path("second")}}});
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(none.screen, std::string(9, '\n') +
                             "ERROR: Cannot find LEARN.FND\n"
                             "       Must be in path or current directory\n\n"
                             "       Program terminated\n");
}

// Two runs on one output: the second finds the first's lock (LockFileEx)
// and is refused with code 70 while the first goes on to a whole output.
TEST_F(Windows, ASecondRunOnTheSameOutputFailsWithCode70) {
  constexpr int kLines = 3'000'000;
  {
    std::ofstream deck(box_.path("big"), std::ios::binary);
    for (int i = 0; i < kLines; ++i) deck << "CI " << i << "\r\n";
  }
  Running first = startCardtag(box_, {"big", "out"});
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  std::error_code error;
  while (std::chrono::steady_clock::now() < deadline &&
         (std::filesystem::file_size(box_.path("OUT.LRN"), error) == 0 || error)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  const Result second = runCardtag(box_, {"Deck.Dat", "out"});
  const Result r = finish(first);
  EXPECT_EQ(second.status, 1);
  EXPECT_EQ(second.screen,
            "Critical Error Occured:  70\n\n"
            "Permission denied in line 0 of module CARDTAG  at address 0000:0002\n");
  EXPECT_EQ(r.status, 0) << r.screen;
  const std::string out = box_.read("OUT.LRN");
  ASSERT_EQ(out.size(), kLines * 100u);
  EXPECT_EQ(out.substr(out.size() - 100), lrnLine("CI 2999999", kTagged.substr(80, 18)));
}

// Wine hands the program this host's UTF-8 (in a UTF-8 locale) as wide
// text; the program reads it in code page 437, one byte a letter, and names
// the files in it.
TEST_F(Windows, NamesAreReadInTheConsolesCodePage) {
  box_.write("\u00fcber.dck", "CI 1\r\n");
  const Options utf8{{{"LANG", "C.UTF-8"}}};
  const Result r = runCardtag(box_, {"\u00fcber.dck", "\u00fcber"}, utf8);
  EXPECT_EQ(r.status, 0) << r.screen;
  EXPECT_EQ(box_.read("\u00fcBER.LRN"), kTagged) << "a to z raised, the rest kept";

  // Ten letters and ".LRN" are too long, whatever their bytes in UTF-8.
  const Result refused = runCardtag(box_, {"\u00fcber.dck", "\u00fcberl\u00e4nge1"}, utf8);
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(refused.screen, std::string(9, '\n') + "Invalid file name: \u00fcBERL\u00e4NGE1.LRN\n");
}

TEST_F(Windows, TheSnapshotIsUtf8GlyphsWithLineFeedsOnly) {
  box_.write("deck", std::string("ZZ \x01\x1b[2J\xdb\r\n", 11));
  const Result r = runCardtag(box_, {"deck", "out"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.screen,
            "\nLINE:      1  CARD: ZZ   ERRS:      0\n\n\n"
            "Warning No match:      1  Card: ZZ \u263a\u2190[2J\u2588          ...\n");
}

}  // namespace
}  // namespace cardtag::e2e
