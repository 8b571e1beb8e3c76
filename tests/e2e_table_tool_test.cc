// The real cardtag-table on a large deck: explain and compare print as
// they go, so their memory does not grow with the deck.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "cardtable/definitions_file.h"
#include "e2e_support.h"

namespace cardtag::e2e {
namespace {

TEST(TableToolMemory, ExplainAndCompareALargeDeckInConstantMemory) {
  SKIP_UNDER_WINE("the peak of a process under Wine is Wine's");
#ifdef CARDTAG_SANITIZE
  GTEST_SKIP() << "the sanitizers' own memory is no measure of the program's";
#endif
  Sandbox box;
  box.write("OLD.FND", definitionsFileFor({"*", "ASCII_LINE", "BLANK_LINE", "CI", "ZZ"}));
  box.write("NEW.FND", definitionsFileFor({"*", "ASCII_LINE", "BLANK_LINE", "CI", "ZY"}));
  constexpr int kCards = 200'000;
  {
    std::ofstream deck(box.path("deck"), std::ios::binary);
    for (int i = 0; i < kCards; ++i) deck << (i % 2 ? "CI " : "ZZ ") << i << "\r\n";
  }
  Options options;
  options.binary = CARDTAG_TABLE_BINARY;
  options.peakOnly = true;
  struct Case {
    std::vector<std::string> args;
    int status;
    long lines;  // of the report
  } cases[] = {
      {{"explain", "OLD.FND", "deck"}, 0, kCards},
      {{"explain", "--json", "OLD.FND", "deck"}, 0, kCards},
      {{"compare", "OLD.FND", "NEW.FND", "deck"}, 1, kCards / 2 + 2},
  };
  for (const Case& c : cases) {
    const Result r = runCardtag(box, c.args, options);
    EXPECT_EQ(r.status, c.status) << c.args[1];
    EXPECT_EQ(std::count(r.screen.begin(), r.screen.end(), '\n'), c.lines) << c.args[1];
    EXPECT_GT(r.peakKb, 0) << c.args[1] << ": no figure";
    EXPECT_LT(r.peakKb, 8192) << c.args[1];
    RecordProperty("peak_kb_" + c.args[0] + "_" + c.args[1], static_cast<int>(r.peakKb));
  }
}

// A report's page and memory grow with the cards it shows, not with the
// deck: a deck ten times as long gives the same page but for its counts.
TEST(TableToolMemory, AReportOfALargeDeckHoldsWhatItShows) {
  SKIP_UNDER_WINE("the peak of a process under Wine is Wine's");
#ifdef CARDTAG_SANITIZE
  GTEST_SKIP() << "the sanitizers' own memory is no measure of the program's";
#endif
  Sandbox box;
  box.write("OLD.FND", definitionsFileFor({"*", "ASCII_LINE", "BLANK_LINE", "CI", "ZZ"}));
  box.write("NEW.FND", definitionsFileFor({"*", "ASCII_LINE", "BLANK_LINE", "CI", "ZY"}));
  for (const int cards : {20'000, 200'000}) {
    std::ofstream deck(box.path("deck" + std::to_string(cards)), std::ios::binary);
    for (int i = 0; i < cards; ++i) deck << (i % 2 ? "CI " : "ZZ ") << i % 10 << "\r\n";
  }
  Options options;
  options.binary = CARDTAG_TABLE_BINARY;
  options.peakOnly = true;
  for (const char* form : {"explain", "compare"}) {
    std::vector<std::size_t> sizes;
    for (const char* deck : {"deck20000", "deck200000"}) {
      std::vector<std::string> args = {"report", "OLD.FND", deck};
      if (form == std::string("compare")) args = {"report", "--compare", "OLD.FND", "NEW.FND", deck};
      const Result r = runCardtag(box, args, options);
      EXPECT_EQ(r.status, form == std::string("compare") ? 1 : 0) << form << " " << deck;
      EXPECT_GT(std::count(r.screen.begin(), r.screen.end(), '\n'), 5000) << form;
      EXPECT_GT(r.peakKb, 0) << deck << ": no figure";
      EXPECT_LT(r.peakKb, 8192) << form << " " << deck;
      RecordProperty(std::string("peak_kb_report_") + form + "_" + deck, static_cast<int>(r.peakKb));
      sizes.push_back(r.screen.size());
    }
    // The counts have a digit more, and each one stands a few times.
    EXPECT_NEAR(static_cast<double>(sizes[1]), static_cast<double>(sizes[0]), 64) << form;
  }
}

// The help and a list are written whole at the end: a full disk there is
// told, in the words cardtag uses, and fails the run as it does for the
// reports written as they go.
TEST(TableToolOutput, AFullStandardOutputIsToldAndExitsTwo) {
  Sandbox box;
  box.write("T.FND", definitionsFileFor(kSmallTableNames));
  Options options;
  options.binary = CARDTAG_TABLE_BINARY;
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--help"}, {"list", "T.FND"}}) {
    const Result r = runCardtag(box, args, options, "/dev/full");
    EXPECT_EQ(r.status, 2) << args[0];
    if (kUnderWine) {
      // Windows has words of its own for a full disk.
      EXPECT_EQ(r.errors.rfind("cardtag-table: write error: ", 0), 0u) << r.errors;
      EXPECT_EQ(r.errors.find('\n'), r.errors.size() - 1) << r.errors;
    } else {
      EXPECT_EQ(r.errors, "cardtag-table: write error: No space left on device\n") << args[0];
    }
  }
}

// Names as cardtag reads them: "\\" between folders and each part found
// whatever its case; a folder on the way that is not there, or a drive
// other than C:, is refused as cardtag refuses it, and nothing is written.
TEST(TableToolNames, FoundAndRefusedAsCardtagFindsAndRefusesThem) {
  Sandbox box;
  box.mkdir("Tables");
  box.write("Tables/names.txt", "CI\nER\n");
  Options options;
  options.binary = CARDTAG_TABLE_BINARY;
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string errors;
  } cases[] = {
      {{"build", "TABLES\\NAMES.TXT", "tables\\New.Fnd"}, 0, ""},
      {{"check", "TABLES\\NEW.FND"}, 1, ""},
      {{"build", "tables/names.txt", "nosuch\\new.fnd"}, 2,
       "cardtag-table: nosuch\\new.fnd: a directory on the way does not exist\n"},
      {{"build", "tables/names.txt", "x:y.fnd"}, 2, "cardtag-table: x:y.fnd: no such drive\n"},
      {{"list", "tables/none.fnd"}, 2, "cardtag-table: tables/none.fnd: not found\n"},
  };
  for (const Case& c : cases) {
    const Result r = runCardtag(box, c.args, options);
    EXPECT_EQ(r.status, c.status) << c.args[2 % c.args.size()];
    EXPECT_EQ(r.errors, c.errors) << c.args[1];
  }
  EXPECT_EQ(box.read("Tables/New.Fnd"), definitionsFileFor({"CI", "ER"}));
  std::vector<std::string> made;
  for (const auto& e : std::filesystem::directory_iterator(box.path("")))
    made.push_back(e.path().filename().string());
  EXPECT_EQ(made, std::vector<std::string>{"Tables"}) << "no file named as typed";
}

// A file that did not open, or could not be written, is named as cardtag
// names it: as it is on disk, or as it would have been created.
TEST(TableToolNames, ARefusedFileIsNamedAsOnDisk) {
  SKIP_UNDER_WINE("permissions");
  std::string reason;
  if (geteuid() == 0 && unprivilegedBinary(reason, CARDTAG_TABLE_BINARY).empty())
    GTEST_SKIP() << reason;
  Sandbox box;
  box.write("names.txt", "CI\n");
  box.write("learn.fnd", definitionsFileFor({"CI"}));
  box.chmod("learn.fnd", 0);
  box.mkdir("ro");
  box.chmod("ro", 0555);
  Options options;
  options.binary = CARDTAG_TABLE_BINARY;
  options.unprivileged = true;
  struct Case {
    std::vector<std::string> args;
    std::string errors;
  } cases[] = {
      {{"check", "LEARN.FND"}, "cardtag-table: learn.fnd: permission denied\n"},
      {{"build", "names.txt", "RO\\new.fnd"}, "cardtag-table: ro/new.fnd: permission denied\n"},
  };
  for (const Case& c : cases) {
    const Result r = runCardtag(box, c.args, options);
    EXPECT_EQ(r.status, 2) << c.args[1];
    EXPECT_EQ(r.errors, c.errors) << c.args[1];
  }
}

// A reader that closes standard output early (| head) ends the tool
// quietly: killed by SIGPIPE, 141 to the shell, and no line.  Windows
// sends no such signal: the rest of the report is dropped, and the status
// stands.
TEST(TableToolOutput, AClosedStandardOutputEndsItQuietly) {
  Sandbox box;
  box.write("T.FND", definitionsFileFor(kSmallTableNames));
  std::string deck;
  for (int i = 0; i < 20'000; ++i) deck += "ZZ 9 UNKNOWN CARD\r\n";
  box.write("deck", deck);
  Options options;
  options.binary = CARDTAG_TABLE_BINARY;
  Running running = startCardtag(box, {"explain", "T.FND", "deck"}, options);
  close(running.output);
  running.output = -1;
  const Result r = finish(running);
  EXPECT_EQ(r.status, kUnderWine ? 0 : 128 + SIGPIPE);
  EXPECT_EQ(r.errors, "");
}

}  // namespace
}  // namespace cardtag::e2e
