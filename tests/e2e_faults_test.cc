// End-to-end: refused files, Ctrl-C in the middle of a run, random bytes,
// and the memory a run takes.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <fstream>
#include <iostream>
#include <random>
#include <thread>

#include "cardtable/definitions_file.h"
#include "convert/card.h"
#include "e2e_support.h"
#include "fakes/fake_host.h"
#include "run/deck_reader.h"

namespace cardtag::e2e {
namespace {

// Why the unprivileged user cannot run cardtag here; empty when it can.
std::string unprivilegedRunsImpossible() {
  std::string reason;
  if (geteuid() == 0 && unprivilegedBinary(reason).empty()) return reason;
  return {};
}

TEST(Faults, RefusedFilesGiveTheirCodeAndLeaveNothingBehind) {
  if (const std::string why = unprivilegedRunsImpossible(); !why.empty()) GTEST_SKIP() << why;
  struct Case {
    std::string label;
    void (*setup)(const Sandbox&);
    std::vector<std::string> args;
    std::string screen;
    std::string absent;        // a name that must not exist afterwards
    bool permissions = false;  // needs this host's permission bits and uid 65534
  } cases[] = {
      {"output in a read-only directory",
       [](const Sandbox& b) {
         b.mkdir("ro");
         b.chmod("ro", 0555);
       },
       {"deck", "ro/out"},
       failureReport(75, "Path/File access error", 2),
       "ro/OUT.LRN",
       true},
      {"output that is a directory",
       [](const Sandbox& b) { b.mkdir("OUT.LRN"); },
       {"deck", "out"},
       failureReport(75, "Path/File access error", 2),
       ""},
      {"input that may not be read",
       [](const Sandbox& b) { b.chmod("deck", 0); },
       {"deck", "out"},
       failureReport(75, "Path/File access error", 2),
       "OUT.LRN",
       true},
      {"input that is a directory",
       [](const Sandbox& b) { b.mkdir("decks"); },
       {"decks", "out"},
       failureReport(75, "Path/File access error", 2),
       "OUT.LRN"},
      {"missing directory before the input",
       [](const Sandbox&) {},
       {"nodir/deck", "out"},
       failureReport(76, "Path not found", 2),
       "OUT.LRN"},
      {"missing directory before the output",
       [](const Sandbox&) {},
       {"deck", "nd\\out"},
       failureReport(76, "Path not found", 2),
       "nd"},
  };
  for (const Case& c : cases) {
    if (kUnderWine && c.permissions) {
      std::cout << "[  SKIPPED ] " << c.label << ": not under Wine: permission bits, uid 65534\n";
      continue;
    }
    Sandbox box;
    box.write("LEARN.FND", definitionsFileFor(kSmallTableNames));
    box.write("deck", "CI 1\r\n");
    c.setup(box);
    const Result r = runCardtag(box, c.args, {{}, true});
    EXPECT_EQ(r.status, 1) << c.label;
    EXPECT_EQ(r.screen, c.screen) << c.label;
    if (!c.absent.empty()) {
      EXPECT_FALSE(box.exists(c.absent)) << c.label;
    }
  }
}

TEST(Faults, AnUnreadableDefinitionsFileIsPassedOverForOneAlongPath) {
  SKIP_UNDER_WINE("permission bits and uid 65534");
  if (const std::string why = unprivilegedRunsImpossible(); !why.empty()) GTEST_SKIP() << why;
  Sandbox box;
  box.write("LEARN.FND", "unreadable");
  box.chmod("LEARN.FND", 0);
  box.mkdir("tables");
  box.write("tables/LEARN.FND", definitionsFileFor(kSmallTableNames));
  box.write("deck", "CI 1\r\n");
  const Result r = runCardtag(box, {"deck", "out"}, {{{"PATH", box.path("tables")}}, true});
  EXPECT_EQ(r.status, 0) << r.screen;
  EXPECT_EQ(box.read("OUT.LRN"), lrnLine("CI 1", "CI             004"));
}

TEST(Interrupt, CtrlCStopsBetweenLinesLeavingWholeCorrectLines) {
  SKIP_UNDER_WINE("a signal");
  Sandbox box;
  box.write("LEARN.FND", definitionsFileFor(kSmallTableNames));
  constexpr int kLines = 3'000'000;
  {
    std::ofstream deck(box.path("deck"), std::ios::binary);
    for (int i = 0; i < kLines; ++i) deck << "CI " << i << "\r\n";
  }
  Running running = startCardtag(box, {"deck", "out"});
  struct stat st {};
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while ((stat(box.path("OUT.LRN").c_str(), &st) != 0 || st.st_size == 0) &&
         std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  kill(running.pid, SIGINT);
  const Result r = finish(running);
  EXPECT_EQ(r.status, 130);
  EXPECT_NE(r.screen.find("*Break*"), std::string::npos) << r.screen;
  EXPECT_EQ(r.errors, "cardtag: stopped by SIGINT\n");

  const std::string out = box.read("OUT.LRN");
  ASSERT_EQ(out.size() % 100, 0u);
  ASSERT_GT(out.size(), 0u);
  ASSERT_LT(out.size(), kLines * 100u) << "the run ended before the interrupt";
  for (std::size_t i = 0; i < out.size() / 100; ++i) {
    ASSERT_EQ(out.substr(i * 100, 100), lrnLine("CI " + std::to_string(i), "CI             004"))
        << "line " << i + 1;
  }
}

TEST(RandomDeck, EveryLineTheReaderSeesGivesOneWholeOutputLine) {
  std::mt19937 rng(7);
  std::string deck;
  for (int i = 0; i < 100'000; ++i) {
    const int length = static_cast<int>(rng() % 150);
    for (int j = 0; j < length; ++j) {
      char c = static_cast<char>(rng() % 256);
      if (c == 26) c = 'Z';  // one Ctrl-Z only, at the end
      deck += c;
    }
    deck += "\r\n";
  }
  deck +=
      "\x1a"
      "after the end\r\n";

  // The lines as the reader sees them, and what their first 80 columns are.
  std::vector<std::string> starts;
  {
    FakeFileSystem fs;
    fs.files["DECK"] = deck;
    std::unique_ptr<InputFile> file;
    ASSERT_EQ(fs.openInput("DECK", file), kOk);
    DeckReader reader(*file, 98);
    for (;;) {
      RawLine line;
      const DeckRead r = readDeckLine(reader, line);
      if (r == DeckRead::ended) break;
      ASSERT_EQ(r, DeckRead::line);
      std::array<char, kCardWidth> text;
      const CardImage image = fillCardImage(text.data(), line);
      starts.emplace_back(image.view().substr(0, 80));
    }
  }
  Sandbox box;
  box.write("LEARN.FND", definitionsFileFor(kSmallTableNames));
  box.write("deck", deck);
  const Result r = runCardtag(box, {"deck", "out"});
  EXPECT_EQ(r.status, 0);
  const std::string out = box.read("OUT.LRN");
  ASSERT_EQ(out.size(), starts.size() * 100);
  for (std::size_t i = 0; i < starts.size(); ++i) {
    ASSERT_EQ(out.substr(i * 100, 80), starts[i]) << "line " << i + 1;
    ASSERT_EQ(out.substr(i * 100 + 98, 2), "\r\n") << "line " << i + 1;
  }
}

TEST(Memory, PeakResidentMemoryStaysUnderEightMegabytes) {
#ifdef CARDTAG_SANITIZE
  GTEST_SKIP() << "the sanitizers' own memory is no measure of the program's";
#endif
  SKIP_UNDER_WINE("Wine's own memory is no measure of the program's");
  Sandbox box;
  box.write("LEARN.FND", definitionsFileFor(kSmallTableNames));
  {
    std::ofstream deck(box.path("lines"), std::ios::binary);
    for (int i = 0; i < 100'000; ++i) deck << (i % 2 ? "CI " : "ZZ ") << i << "\r\n";
    std::ofstream huge(box.path("huge"), std::ios::binary);
    const std::string block(1 << 20, 'A');
    for (int i = 0; i < 200; ++i) huge << block;
  }
  Options options;
  options.peakOnly = true;
  for (const char* deck : {"lines", "huge"}) {
    const Result r = runCardtag(box, {deck, "out"}, options);
    EXPECT_EQ(r.status, 0) << deck;
    EXPECT_GT(r.peakKb, 0) << deck << ": no figure";
    EXPECT_LT(r.peakKb, 8192) << deck;
    RecordProperty(std::string("peak_kb_") + deck, static_cast<int>(r.peakKb));
  }
  EXPECT_EQ(box.read("OUT.LRN").size(), 100u);
}

// Address-space limits (as prlimit --as sets them) from one at which the
// program cannot even be loaded to one at which it converts: between them
// its storage runs out at some point of the run.  Never an abort: each run
// converts, or ends with code 14 and its line, or cannot start at all and
// the loader says so.
TEST(Memory, StorageRunningOutIsCode14WithItsLineNeverAnAbort) {
#ifdef CARDTAG_SANITIZE
  GTEST_SKIP() << "the sanitizers reserve more address space than any limit here leaves";
#endif
  SKIP_UNDER_WINE("Wine's own memory is no measure of the program's");
  Sandbox box;
  box.write("LEARN.FND", definitionsFileFor(kSmallTableNames));
  std::string deck;
  for (int i = 0; i < 20'000; ++i) deck += (i % 2 ? "CI " : "ZZ ") + std::to_string(i) + "\r\n";
  box.write("d1m", deck);
  const Result full = runCardtag(box, {"d1m", "uv"});
  ASSERT_EQ(full.status, 0);
  const std::string complete = box.read("UV.LRN");
  int outOfMemory = 0, converted = 0;
  for (long mb = 2; mb <= 64; mb += 2) {
    box.write("UV.LRN", "JUNK");
    Options options;
    options.addressSpaceLimit = mb << 20;
    const Result r = runCardtag(box, {"d1m", "uv"}, options);
    const std::string where = std::to_string(mb) + " MiB: status " + std::to_string(r.status) +
                              "\n" + r.errors;
    EXPECT_EQ(r.errors.find("terminate called"), std::string::npos) << where;
    if (r.status == 0) {
      ++converted;
      EXPECT_EQ(box.read("UV.LRN"), complete) << where;
    } else if (r.status == 1) {
      EXPECT_EQ(r.errors, "cardtag: out of memory\n") << where;
      // The failure report, unless the storage ran out before the run had
      // a screen to show it on.
      if (!r.screen.empty()) {
        ++outOfMemory;
        EXPECT_NE(r.screen.find("Critical Error Occured:  14"), std::string::npos) << where;
        EXPECT_NE(r.screen.find("Out of string space in line 0 of module CARDTAG"),
                  std::string::npos)
            << where;
      }
    } else {
      EXPECT_EQ(r.status, 127) << where;
      EXPECT_FALSE(r.errors.empty()) << where;
    }
  }
  EXPECT_GT(outOfMemory, 0) << "no limit left the run short of storage after it began";
  EXPECT_GT(converted, 0);
}

}  // namespace
}  // namespace cardtag::e2e
