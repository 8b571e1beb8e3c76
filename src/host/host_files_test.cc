// The file rules that hold on every host, against this host's real file
// system in a scratch directory.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "host/system_host.h"
#include "sandbox.h"
#include "test_support.h"

namespace cardtag {
namespace {

class HostFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    box_.mkdir("Decks");
    box_.write("Decks/deck.dat", "CI 1\r\n");
  }
  e2e::Sandbox box_;
  std::unique_ptr<FileSystem> fs_ = makeHostFileSystem();
};

TEST_F(HostFilesTest, NamesMatchIgnoringCaseAndOneFileIsOneIdentity) {
  std::unique_ptr<InputFile> in, again;
  ASSERT_EQ(fs_->openInput(box_.path("DECKS\\DECK.DAT"), in), kOk);
  char buf[16];
  ReadResult read = in->read(buf, sizeof buf);
  ASSERT_EQ(read.failure, kOk);
  EXPECT_EQ(std::string(buf, read.got), "CI 1\r\n");
  read = in->read(buf, sizeof buf);
  ASSERT_EQ(read.failure, kOk);
  EXPECT_EQ(read.got, 0u);
  ASSERT_EQ(fs_->openInput(box_.path("decks/Deck.Dat"), again), kOk);
  FileId deck, other;
  ASSERT_EQ(in->id(deck), kOk);
  ASSERT_EQ(again->id(other), kOk);
  EXPECT_EQ(other, deck);

  std::unique_ptr<OutputFile> out;
  ASSERT_EQ(fs_->openOutput(box_.path("decks\\OUT.LRN"), out), kOk);
  ASSERT_EQ(out->id(other), kOk);
  EXPECT_NE(other, deck);
  ASSERT_EQ(out->write("x\n", 2), kOk);
  ASSERT_EQ(out->close(), kOk);
  EXPECT_EQ(box_.read("Decks/OUT.LRN"), "x\n") << "the spelling given, the bytes as sent";
}

// The output keeps its bytes until it is emptied, a hard link to the deck
// has the deck's identity, and the lock is one run's until it closes.
TEST_F(HostFilesTest, OutputsOpenIntactAreKnownByTheFileAndLockedByOneRun) {
  std::filesystem::create_hard_link(box_.path("Decks/deck.dat"), box_.path("Decks/HARD.LRN"));
  box_.write("Decks/COPY.LRN", "CI 1\r\n");
  std::unique_ptr<InputFile> in;
  ASSERT_EQ(fs_->openInput(box_.path("Decks/deck.dat"), in), kOk);
  FileId deck, other;
  ASSERT_EQ(in->id(deck), kOk);
  std::unique_ptr<OutputFile> hard, first, second;
  ASSERT_EQ(fs_->openOutput(box_.path("Decks/HARD.LRN"), hard), kOk);
  ASSERT_EQ(hard->id(other), kOk);
  EXPECT_EQ(other, deck);
  ASSERT_EQ(hard->close(), kOk);
  EXPECT_EQ(box_.read("Decks/deck.dat"), "CI 1\r\n");

  ASSERT_EQ(fs_->openOutput(box_.path("Decks/COPY.LRN"), first), kOk);
  ASSERT_EQ(fs_->openOutput(box_.path("Decks/COPY.LRN"), second), kOk);
  ASSERT_EQ(first->id(other), kOk);
  EXPECT_NE(other, deck);
  HostNote note = HostNote::none;
  ASSERT_EQ(first->lock(note), kOk);
  EXPECT_EQ(second->lock(note), kPermissionDenied);
  std::uint64_t emptied = 0;
  ASSERT_EQ(first->empty(emptied), kOk);
  EXPECT_EQ(emptied, 6u) << "the copy of the deck";
  ASSERT_EQ(first->write("ab", 2), kOk);
  ASSERT_EQ(first->close(), kOk);
  EXPECT_EQ(second->lock(note), kOk);
  EXPECT_EQ(note, HostNote::none);
  ASSERT_EQ(second->close(), kOk);
  EXPECT_EQ(box_.read("Decks/COPY.LRN"), "ab");
}

TEST_F(HostFilesTest, RefusalsBecomeFailureCodes) {
  std::unique_ptr<InputFile> in;
  std::unique_ptr<OutputFile> out;
  std::unique_ptr<RandomFile> raw;
  struct Case {
    const char* what;
    Failure got;
    Failure code;
  } cases[] = {
      {"missing file", fs_->openInput(box_.path("Decks/none"), in), kFileNotFound},
      {"missing directory", fs_->openInput(box_.path("nodir/deck"), in), kPathNotFound},
      {"file as directory", fs_->openInput(box_.path("Decks/deck.dat/x"), in), kPathNotFound},
      {"directory", fs_->openInput(box_.path("Decks"), in), kPathFileAccessError},
      {"directory, random", fs_->openRandom(box_.path("Decks"), raw), kPathFileAccessError},
      {"create, missing directory", fs_->openOutput(box_.path("nodir/OUT.LRN"), out),
       kPathNotFound},
      {"create a directory", fs_->openOutput(box_.path("Decks"), out), kPathFileAccessError},
      {"wildcard", fs_->openOutput(box_.path("O?T.LRN"), out), kBadFileName},
      {"colon", fs_->openOutput(box_.path("OUT.LRN:x"), out), kBadFileName},
      {"empty name", fs_->openOutput("", out), kBadFileName},
      {"device as output", fs_->openOutput(box_.path("Decks/nul.LRN"), out), kBadFileName},
      {"device as deck", fs_->openInput("CON", in), kBadFileName},
      {"device as table", fs_->openRandom(box_.path("Com9.fnd"), raw), kBadFileName},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.code) << c.what;
  // A directory refused for reading says so itself: nothing asks its name
  // again to tell.
  EXPECT_EQ(fs_->openInput(box_.path("Decks"), in).reason(), HostReason::isDirectory);
  EXPECT_EQ(fs_->openRandom(box_.path("decks"), raw).reason(), HostReason::isDirectory);
}

std::vector<std::string> entriesOf(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A file replaced whole is found as an output is: an existing one
// whatever its case, a new one in a folder found whatever its case; a
// folder on the way that is not there is code 76, and no file is made.
TEST_F(HostFilesTest, AFileIsReplacedWholeWhereTheNameReaches) {
  struct Case {
    std::string name;
    Failure code;
    std::string written;  // the file that then holds the bytes
  } cases[] = {
      {"DECKS\\DECK.DAT", kOk, "Decks/deck.dat"},
      {"decks/NEW.FND", kOk, "Decks/NEW.FND"},
      {"nosuch\\new.fnd", kPathNotFound, ""},
      {"nosuch/new.fnd", kPathNotFound, ""},
      {"Decks", kPathFileAccessError, ""},
      {"Decks\\A?B", kBadFileName, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(replaceWith(*fs_, box_.path(c.name), "new bytes"), c.code) << c.name;
    if (!c.written.empty()) {
      EXPECT_EQ(box_.read(c.written), "new bytes") << c.name;
    }
  }
  EXPECT_EQ(entriesOf(box_.path("")), std::vector<std::string>{"Decks"})
      << "nothing made for a refused name";
  EXPECT_EQ(entriesOf(box_.path("Decks")), (std::vector<std::string>{"NEW.FND", "deck.dat"}))
      << "nothing left beside";
}

// Until the commit the name reaches the file as it was; the bytes are in
// a file beside it named for it and for cardtag, which goes with a
// replacement that is not committed.
TEST_F(HostFilesTest, AReplacementTakesTheNameOnlyAtItsCommit) {
  for (const bool commit : {false, true}) {
    box_.write("Decks/T.FND", "old");
    {
      std::unique_ptr<ReplacingFile> file;
      ASSERT_EQ(fs_->openReplacement(box_.path("decks\\t.fnd"), file), kOk);
      ASSERT_EQ(file->write("new", 3), kOk);
      const std::vector<std::string> during = entriesOf(box_.path("Decks"));
      ASSERT_EQ(during.size(), 3u);
      EXPECT_EQ(during[0].rfind(".T.FND.cardtag-", 0), 0u) << during[0];
      EXPECT_EQ(during[0].size(), std::string(".T.FND.cardtag-").size() + 6) << during[0];
      EXPECT_EQ(box_.read("Decks/T.FND"), "old");
      if (commit) {
        EXPECT_EQ(file->commit(), kOk);
      }
    }
    EXPECT_EQ(box_.read("Decks/T.FND"), commit ? "new" : "old") << commit;
    EXPECT_EQ(entriesOf(box_.path("Decks")), (std::vector<std::string>{"T.FND", "deck.dat"}))
        << commit;
  }
}

TEST_F(HostFilesTest, RandomReadsComeBackShortAtTheEnd) {
  box_.write("f", "abcdef");
  std::unique_ptr<RandomFile> raw;
  ASSERT_EQ(fs_->openRandom(box_.path("F"), raw), kOk);
  char buf[8];
  std::size_t got = 0;
  ASSERT_EQ(raw->readAt(4, buf, 8, got), kOk);
  EXPECT_EQ(std::string(buf, got), "ef");
  ASSERT_EQ(raw->readAt(100, buf, 8, got), kOk);
  EXPECT_EQ(got, 0u);
}

}  // namespace
}  // namespace cardtag
