// The real cardtag-table on a large deck: explain and compare print as
// they go, so their memory does not grow with the deck.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "cardtable/definitions_file.h"
#include "e2e_support.h"

namespace cardtag::e2e {
namespace {

using Clock = std::chrono::steady_clock;

// The bound for a run that hangs or reads on, not for the program: room for
// a loaded machine, and more under a sanitizer, which slows every memory
// access of the program.
#ifdef CARDTAG_SANITIZE
constexpr long long kHangBoundMs = 5'000;
#else
constexpr long long kHangBoundMs = 1'000;
#endif

long long msSince(Clock::time_point t) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count();
}

// The files build left beside LEARN.FND, by the name that says whose they
// are.
std::vector<std::string> besideFiles(const Sandbox& box) {
  std::vector<std::string> found;
  for (const auto& e : std::filesystem::directory_iterator(box.path(""))) {
    const std::string name = e.path().filename().string();
    if (name.starts_with(".LEARN.FND.cardtag-")) found.push_back(name);
  }
  return found;
}

// A process that writes `chunk` into the pipe until nobody reads it.
pid_t feed(const std::string& fifo, const std::string& chunk) {
  const pid_t pid = fork();
  if (pid == 0) {
    signal(SIGPIPE, SIG_DFL);
    const int fd = open(fifo.c_str(), O_WRONLY);
    while (fd >= 0 && write(fd, chunk.data(), chunk.size()) > 0) {
    }
    _exit(0);
  }
  return pid;
}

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

// report -o is written as build writes a table: through a symbolic link
// to the file it names, which keeps its mode, the link staying a link.
TEST(TableToolReport, ThePageReplacesALinksTargetAndKeepsItsMode) {
  SKIP_UNDER_WINE("symbolic links and permission bits");
  Sandbox box;
  box.write("T.FND", definitionsFileFor(kSmallTableNames));
  box.write("deck", "CI 1\r\nZZ 2\r\n");
  box.mkdir("pages");
  box.write("pages/page.html", "old page");
  box.chmod("pages/page.html", 0600);
  ASSERT_EQ(symlink("pages/page.html", box.path("latest.html").c_str()), 0);
  Options options;
  options.binary = CARDTAG_TABLE_BINARY;
  const Result r = runCardtag(box, {"report", "-o", "latest.html", "T.FND", "deck"}, options);
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(r.screen, "");
  struct stat link {}, target {};
  ASSERT_EQ(lstat(box.path("latest.html").c_str(), &link), 0);
  EXPECT_TRUE(S_ISLNK(link.st_mode));
  ASSERT_EQ(stat(box.path("pages/page.html").c_str(), &target), 0);
  EXPECT_EQ(target.st_mode & 07777, 0600u);
  EXPECT_EQ(box.read("pages/page.html").substr(0, 15), "<!DOCTYPE html>");
  // Nothing left beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(box.path("pages")),
                          std::filesystem::directory_iterator()),
            1);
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

// A stop while build writes its table (the names come from a pipe that is
// held open, so that it is still writing when the signal comes, once its
// file beside is there) takes that file away and ends with the signal's
// status and line; the old table stays as it was.  SIGKILL leaves the file
// beside, by a name that says whose it is.
TEST(TableToolBuild, AStopTakesTheFileBesideAwayAndKeepsTheOldTable) {
  SKIP_UNDER_WINE("signals and named pipes");
  const std::string old = definitionsFileFor({"OLD"});
  for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGKILL}) {
    const std::string label = "SIG" + std::string(sigabbrev_np(signal));
    Sandbox box;
    box.write("LEARN.FND", old);
    ASSERT_EQ(mkfifo(box.path("names").c_str(), 0600), 0);
    Options options;
    options.binary = CARDTAG_TABLE_BINARY;
    Running running = startCardtag(box, {"build", "names", "LEARN.FND"}, options);
    std::string failure;
    const int names = openFifoEnd(box.path("names"), O_WRONLY, running.pid, failure);
    ASSERT_GE(names, 0) << label << ": " << failure;
    ASSERT_EQ(write(names, "CI\nER\n", 6), 6);
    ASSERT_TRUE(waitFor([&] { return !besideFiles(box).empty(); }, 10)) << label;
    const auto sent = Clock::now();
    kill(running.pid, signal);
    const Result r = finishWithin(running, std::chrono::seconds(10));
    const long long ms = msSince(sent);
    close(names);
    std::printf("%s: ended %lld ms after the signal\n", label.c_str(), ms);
    EXPECT_EQ(r.status, 128 + signal) << label << "\n" << r.errors;
    EXPECT_EQ(box.read("LEARN.FND"), old) << label;
    const std::vector<std::string> left = besideFiles(box);
    if (signal == SIGKILL) {
      ASSERT_EQ(left.size(), 1u) << label;
      EXPECT_EQ(left[0].size(), std::string(".LEARN.FND.cardtag-").size() + 6) << left[0];
      EXPECT_EQ(r.errors, "") << label;
      continue;
    }
    EXPECT_EQ(left, std::vector<std::string>{}) << label;
    EXPECT_EQ(r.errors, "cardtag-table: stopped by " + label + "\n") << label;
    EXPECT_LT(ms, kHangBoundMs) << label;
  }
}

// A table that would pass the file-size limit is refused as a full disk
// is: exit 2 with the reason, the old table as it was, nothing beside it,
// and no SIGXFSZ.
TEST(TableToolBuild, AFileSizeLimitIsAFullDiskAndKeepsTheOldTable) {
  SKIP_UNDER_WINE("a file-size limit");
  Sandbox box;
  const std::string old = definitionsFileFor({"OLD"});
  box.write("LEARN.FND", old);
  std::string names;
  for (int i = 0; i < 100; ++i) names += "N" + std::to_string(i) + std::string(100, 'x') + "\n";
  box.write("names.txt", names);
  Options options;
  options.binary = CARDTAG_TABLE_BINARY;
  options.fileSizeLimit = 4096;
  const Result r = runCardtag(box, {"build", "names.txt", "LEARN.FND"}, options);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.errors, "cardtag-table: LEARN.FND: disk full\n");
  EXPECT_EQ(box.read("LEARN.FND"), old);
  EXPECT_EQ(besideFiles(box), std::vector<std::string>{});
}

// A names file is read as it comes and refused at its first bad byte,
// whatever follows: at once on /dev/zero, and on pipes that never end,
// with a 501st name or a line that never ends, in constant memory.
TEST(TableToolBuild, ANamesFileIsRefusedAtItsFirstBadByteInConstantMemory) {
  SKIP_UNDER_WINE("devices, named pipes and a process's peak");
  struct Case {
    std::string label;
    std::function<pid_t(const Sandbox&)> setup;  // a feeding process, or -1
    std::string errors;
  } cases[] = {
      {"/dev/zero",
       [](const Sandbox& b) {
         EXPECT_EQ(symlink("/dev/zero", b.path("names").c_str()), 0);
         return pid_t{-1};
       },
       "cardtag-table: names:1: a name cannot hold a NUL byte\n"},
      {"endless names",
       [](const Sandbox& b) {
         EXPECT_EQ(mkfifo(b.path("names").c_str(), 0600), 0);
         std::string chunk;
         for (int i = 0; i < 2048; ++i) chunk += "N\n";
         return feed(b.path("names"), chunk);
       },
       "cardtag-table: names:501: a 501st name: a table holds at most 500\n"},
      {"an endless line",
       [](const Sandbox& b) {
         EXPECT_EQ(mkfifo(b.path("names").c_str(), 0600), 0);
         return feed(b.path("names"), std::string(4096, 'x'));
       },
       "cardtag-table: names:1: a name is at most 32767 bytes long\n"},
  };
  for (const Case& c : cases) {
    Sandbox box;
    const std::string old = definitionsFileFor({"OLD"});
    box.write("LEARN.FND", old);
    const pid_t feeder = c.setup(box);
    Options options;
    options.binary = CARDTAG_TABLE_BINARY;
    options.peakOnly = true;
    const auto started = Clock::now();
    Running running = startCardtag(box, {"build", "names", "LEARN.FND"}, options);
    const Result r = finishWithin(running, std::chrono::seconds(10));
    const long long ms = msSince(started);
    if (feeder > 0) {
      kill(feeder, SIGKILL);
      waitpid(feeder, nullptr, 0);
    }
    std::printf("%s: refused %lld ms after the start, peak %ld kB\n", c.label.c_str(), ms,
                r.peakKb);
    EXPECT_EQ(r.status, 2) << c.label;
    EXPECT_EQ(r.errors, c.errors) << c.label;
    EXPECT_EQ(box.read("LEARN.FND"), old) << c.label;
    EXPECT_EQ(besideFiles(box), std::vector<std::string>{}) << c.label;
    EXPECT_LT(ms, kHangBoundMs) << c.label;
#ifndef CARDTAG_SANITIZE
    EXPECT_GT(r.peakKb, 0) << c.label << ": no figure";
    EXPECT_LT(r.peakKb, 8192) << c.label;
#endif
  }
}

}  // namespace
}  // namespace cardtag::e2e
