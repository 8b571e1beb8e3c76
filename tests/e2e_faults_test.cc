// End-to-end: refused files, Ctrl-C in the middle of a run, random bytes,
// and the memory a run takes.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <iostream>
#include <random>
#include <thread>

#include "cardtable/definitions_file.h"
#include "convert/card.h"
#include "convert/deck_reader.h"
#include "e2e_support.h"
#include "fakes/fake_host.h"
#include "run/diagnostics.h"

namespace cardtag::e2e {
namespace {

// Why the unprivileged user cannot run cardtag here; empty when it can.
std::string unprivilegedRunsImpossible() {
  std::string reason;
  // A copy matters when the tests run as root, because startCardtag then switches the child to uid
  // 65534 and runs the copy. Any other user is already bound by permission bits, so the answer is
  // empty without a copy being made.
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
       failureReportShown(75, 2),
       "ro/OUT.LRN",
       true},
      {"output that is a directory",
       [](const Sandbox& b) { b.mkdir("OUT.LRN"); },
       {"deck", "out"},
       failureReportShown(75, 2),
       ""},
      {"input that may not be read",
       [](const Sandbox& b) { b.chmod("deck", 0); },
       {"deck", "out"},
       failureReportShown(75, 2),
       "OUT.LRN",
       true},
      {"input that is a directory",
       [](const Sandbox& b) { b.mkdir("decks"); },
       {"decks", "out"},
       failureReportShown(75, 2),
       "OUT.LRN"},
      {"missing directory before the input",
       [](const Sandbox&) {},
       {"nodir/deck", "out"},
       failureReportShown(76, 2),
       "OUT.LRN"},
      {"missing directory before the output",
       [](const Sandbox&) {},
       {"deck", "nd\\out"},
       failureReportShown(76, 2),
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
  EXPECT_EQ(box.read("OUT.LRN"), lrnLine("CI 1", smallTableTag("CI")));
}

// A socket bound to `path`, left in place when the descriptor closes.
void makeSocket(const std::string& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(path.size(), sizeof address.sun_path) << path;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0) << path;
  ::close(fd);
}

// A refusal keeps the code the open has always had; standard error gives
// the host's reason for it, the failed listing of a folder whose entry the
// name may be in another case included.  Storage refused for that listing
// is code 14, out of memory, in both tools, and every LEARN.FND that is no
// regular file is refused as a FIFO is.
TEST(Faults, EachRefusalNamesTheHostsReason) {
  SKIP_UNDER_WINE("symbolic links, sockets, FIFOs and a preloaded library");
  const std::string eio = std::to_string(EIO), eacces = std::to_string(EACCES);
  const std::string enomem = std::to_string(ENOMEM);
  struct Case {
    std::string label;
    std::function<void(const Sandbox&)> setup;
    std::vector<std::string> args;
    std::string screen;
    std::string errors;
    std::string listing;        // CARDTAG_FAIL_CALL, or none
    bool unprivileged = false;  // needs permission bits and uid 65534
    bool outputThere = false;   // an OUT.LRN afterwards: the link, or one emptied
    const char* binary = nullptr;  // cardtag when null
  } cases[] = {
      {"output a loop of symbolic links",
       [](const Sandbox& b) { EXPECT_EQ(::symlink("OUT.LRN", b.path("OUT.LRN").c_str()), 0); },
       {"deck", "out"},
       failureReportShown(67, 2),
       "cardtag: OUT.LRN: too many levels of symbolic links\n",
       "",
       false,
       true},
      {"deck a socket",
       [](const Sandbox& b) { makeSocket(b.path("sock")); },
       {"sock", "out"},
       cannotFindShown("SOCK"),
       "cardtag: sock: no such device or address\n",
       ""},
      {"LEARN.FND a FIFO",
       [](const Sandbox& b) {
         EXPECT_EQ(::unlink(b.path("LEARN.FND").c_str()), 0);
         EXPECT_EQ(::mkfifo(b.path("LEARN.FND").c_str(), 0600), 0);
       },
       {"deck", "out"},
       failureReportShown(57, 4),
       "cardtag: LEARN.FND: not a regular file\n",
       "",
       false,
       true},
      {"LEARN.FND a character device",
       [](const Sandbox& b) {
         EXPECT_EQ(::unlink(b.path("LEARN.FND").c_str()), 0);
         EXPECT_EQ(::symlink("/dev/zero", b.path("LEARN.FND").c_str()), 0);
       },
       {"deck", "out"},
       failureReportShown(57, 4),
       "cardtag: LEARN.FND: not a regular file\n",
       "",
       false,
       true},
      {"cardtag-table check, a character device",
       [](const Sandbox&) {},
       {"check", "/dev/zero"},
       "",
       "cardtag-table: /dev/zero: not a regular file\n",
       "",
       false,
       false,
       CARDTAG_TABLE_BINARY},
      {"deck in a folder that may be entered but not read",
       [](const Sandbox& b) {
         b.mkdir("sub");
         b.write("sub/deck.dck", "CI 1\r\n");
         b.chmod("sub", 0711);
       },
       {"sub/deck.dck", "out"},
       cannotFindShown("SUB/DECK.DCK"),
       "cardtag: sub/deck.dck: permission denied\n",
       "",
       true},
      {"deck's folder fails opendir, EIO",
       [](const Sandbox&) {},
       {"deck", "out"},
       cannotFindShown("DECK"),
       "cardtag: deck: input/output error\n",
       "opendir " + eio},
      {"deck's folder fails opendir, EACCES",
       [](const Sandbox&) {},
       {"deck", "out"},
       cannotFindShown("DECK"),
       "cardtag: deck: permission denied\n",
       "opendir " + eacces},
      {"deck's folder fails readdir, EIO",
       [](const Sandbox&) {},
       {"deck", "out"},
       cannotFindShown("DECK"),
       "cardtag: deck: input/output error\n",
       "readdir " + eio},
      {"deck's folder fails readdir, EACCES",
       [](const Sandbox&) {},
       {"deck", "out"},
       cannotFindShown("DECK"),
       "cardtag: deck: permission denied\n",
       "readdir " + eacces},
      {"deck's folder fails opendir, ENOMEM",
       [](const Sandbox&) {},
       {"deck", "out"},
       failureReportShown(14, 2),
       "cardtag: deck: out of memory\n",
       "opendir " + enomem},
      {"output's folder fails opendir, ENOMEM",
       [](const Sandbox& b) { b.write("DECK", "CI 1\r\n"); },
       {"deck", "out"},
       failureReportShown(14, 2),
       "cardtag: out.LRN: out of memory\n",
       "opendir " + enomem},
      // Its flags unread, the output would get every flag F_SETFL sets.
      {"output's flags cannot be read, EIO",
       [](const Sandbox& b) { b.write("DECK", "CI 1\r\n"); },
       {"deck", "out"},
       failureReportShown(57, 2),
       "cardtag: OUT.LRN: input/output error\n",
       "fcntl " + eio,
       false,
       true},
      {"cardtag-table explain, the deck's folder fails opendir, ENOMEM",
       [](const Sandbox&) {},
       {"explain", "LEARN.FND", "DECK"},
       "",
       "cardtag-table: DECK: out of memory\n",
       "opendir " + enomem,
       false,
       false,
       CARDTAG_TABLE_BINARY},
      {"output's folder fails opendir, EIO",
       [](const Sandbox& b) { b.write("DECK", "CI 1\r\n"); },
       {"deck", "out"},
       failureReportShown(67, 2),
       "cardtag: out.LRN: input/output error\n",
       "opendir " + eio},
      {"output's folder fails opendir, EACCES",
       [](const Sandbox& b) { b.write("DECK", "CI 1\r\n"); },
       {"deck", "out"},
       failureReportShown(67, 2),
       "cardtag: out.LRN: permission denied\n",
       "opendir " + eacces},
      {"output's folder fails readdir, EIO",
       [](const Sandbox& b) { b.write("DECK", "CI 1\r\n"); },
       {"deck", "out"},
       failureReportShown(67, 2),
       "cardtag: out.LRN: input/output error\n",
       "readdir " + eio},
      {"output's folder fails readdir, EACCES",
       [](const Sandbox& b) { b.write("DECK", "CI 1\r\n"); },
       {"deck", "out"},
       failureReportShown(67, 2),
       "cardtag: out.LRN: permission denied\n",
       "readdir " + eacces},
  };
  const std::string whyNot = unprivilegedRunsImpossible();
#if defined(CARDTAG_FAILING_SHIM) && !defined(CARDTAG_SANITIZE)
  const std::string shim = CARDTAG_FAILING_SHIM;
#else
  // A preloaded library would come before the sanitizers' runtime.
  const std::string shim;
#endif
  for (const Case& c : cases) {
    if (c.unprivileged && !whyNot.empty()) {
      std::cout << "[  SKIPPED ] " << c.label << ": " << whyNot << "\n";
      continue;
    }
    if (!c.listing.empty() && shim.empty()) {
      std::cout << "[  SKIPPED ] " << c.label
                << ": no library preloaded: none in this build, or the sanitizers' runtime "
                   "must come first\n";
      continue;
    }
    Sandbox box;
    box.write("LEARN.FND", definitionsFileFor(kSmallTableNames));
    box.write("deck", "CI 1\r\n");
    c.setup(box);
    Options options;
    options.unprivileged = c.unprivileged;
    options.binary = c.binary;
    if (!c.listing.empty()) {
      options.env["LD_PRELOAD"] = shim;
      options.env["CARDTAG_FAIL_CALL"] = c.listing;
    }
    const Result r = runCardtag(box, c.args, options);
    EXPECT_EQ(r.status, c.binary == nullptr ? 1 : 2) << c.label;
    EXPECT_EQ(r.screen, c.screen) << c.label;
    EXPECT_EQ(r.errors, c.errors) << c.label;
    EXPECT_EQ(box.exists("OUT.LRN"), c.outputThere) << c.label;
  }
}

// Why each LEARN.FND that is there was passed over, after the not-found
// text: a directory, a socket, and a file that may not be read.
TEST(Faults, EachLearnFndPassedOverIsNamedWithTheHostsReason) {
  SKIP_UNDER_WINE("sockets, permission bits and uid 65534");
  for (const bool unprivileged : {false, true}) {
    const std::string where = unprivileged ? "as uid 65534" : "as this user";
    if (const std::string why = unprivilegedRunsImpossible(); unprivileged && !why.empty()) {
      std::cout << "[  SKIPPED ] " << where << ": " << why << "\n";
      continue;
    }
    Sandbox box;
    box.write("deck", "CI 1\r\n");
    box.mkdir("tables");
    box.mkdir("tables/LEARN.FND");
    box.mkdir("sock");
    makeSocket(box.path("sock/LEARN.FND"));
    std::string named = "; " + box.path("tables/LEARN.FND") + ": is a directory; " +
                        box.path("sock/LEARN.FND") + ": no such device or address";
    if (unprivileged) {
      box.write("LEARN.FND", definitionsFileFor(kSmallTableNames));
      box.chmod("LEARN.FND", 0);
      named = "; LEARN.FND: permission denied" + named;
    }
    Options options;
    options.env["PATH"] = box.path("tables") + ":" + box.path("sock");
    options.unprivileged = unprivileged;
    const Result r = runCardtag(box, {"deck", "out"}, options);
    EXPECT_EQ(r.status, 1) << where;
    EXPECT_EQ(r.errors, notFoundDiagnostic(CARDTAG_TESTED_EXAMPLE_TABLE, {}) + named + "\n")
        << where;
    EXPECT_NE(r.screen.find("ERROR: Cannot find LEARN.FND"), std::string::npos) << where;
  }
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
    ASSERT_EQ(out.substr(i * 100, 100), lrnLine("CI " + std::to_string(i), smallTableTag("CI")))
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
      // Storage taken on first use may run out after warnings have gone
      // out: those come first, whole and as a full run gives them.
      // Out of storage once UV.LRN was emptied of its JUNK and before any
      // line was written: the note after the line says so.
      const std::string emptied =
          "cardtag: note: UV.LRN held 4 bytes before this run and is now empty\n";
      std::string errors = r.errors;
      if (errors.ends_with(emptied)) {
        EXPECT_TRUE(box.read("UV.LRN").empty()) << where;
        errors.resize(errors.size() - emptied.size());
      }
      const std::string line = "cardtag: out of memory\n";
      ASSERT_TRUE(errors.ends_with(line)) << where;
      const std::string before = errors.substr(0, errors.size() - line.size());
      EXPECT_TRUE(full.errors.starts_with(before)) << where;
      EXPECT_TRUE(before.empty() || before.ends_with('\n')) << where;
      // The failure report, unless the storage ran out before the run had
      // a screen to show it on.
      if (!r.screen.empty()) {
        ++outOfMemory;
        EXPECT_NE(r.screen.find(trapHeadingShown(14)), std::string::npos) << where;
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

// Every address-space limit, in steps of 16 KB, from the lowest at which
// the loader can start the program to the first at which it finishes: storage
// refused at any allocation of the process, the host's making and the C++
// runtime's own included, ends with the program's out-of-memory status and
// its one line (cardtag's failure report too, once it has a screen), never
// an abort; below that lowest limit only the loader speaks.
TEST(Memory, EveryLimitFromTheLoadersFloorUpEndsInOutOfMemoryOrFinishes) {
#ifdef CARDTAG_SANITIZE
  GTEST_SKIP() << "the sanitizers reserve more address space than any limit here leaves";
#endif
  SKIP_UNDER_WINE("Wine's own memory is no measure of the program's");
  Sandbox box;
  std::vector<std::string> names = {"*", "*FREE", "BLANK_LINE", "ASCII_LINE", "CI"};
  for (int i = 0; names.size() < 500; ++i) names.push_back("N" + std::to_string(i));
  box.write("LEARN.FND", definitionsFileFor(names));
  std::string deck;
  for (int i = 0; i < 2000; ++i)
    deck += (i % 3 == 0 ? "ZZ " : i % 3 == 1 ? "CI " : "N17 ") + std::to_string(i) + "\r\n";
  box.write("deck", deck);
  struct Program {
    const char* label;
    const char* binary;
    std::vector<std::string> args;
    int status;        // when storage runs out
    std::string line;  // and what standard error says
    bool writesOut;    // OUT.LRN
  } programs[] = {
      {"cardtag", CARDTAG_BINARY, {"deck", "out"}, 1, "cardtag: out of memory\n", true},
      {"cardtag-table", CARDTAG_TABLE_BINARY, {"explain", "--summary", "LEARN.FND", "deck"}, 2,
       "cardtag-table: out of memory\n", false},
  };
  constexpr long kStep = 16 << 10;
  for (const Program& p : programs) {
    Options options;
    options.binary = p.binary;
    const Result full = runCardtag(box, p.args, options);
    ASSERT_EQ(full.status, 0) << p.label << "\n" << full.errors;
    const std::string complete = p.writesOut ? box.read("OUT.LRN") : "";
    auto runAt = [&](long steps) {
      options.addressSpaceLimit = steps * kStep;
      return runCardtag(box, p.args, options);
    };
    // The loader's floor: the lowest limit at which it starts the program.
    // Below it the loader says why (127), or the system cannot even map
    // the loader and ends the process with a fault, silently.
    const auto byLoader = [](const Result& r) {
      return r.status == 127 || (r.status == 128 + SIGSEGV && r.errors.empty());
    };
    long below = 1, atOrAbove = 4096;  // 16 KB and 64 MB
    ASSERT_TRUE(byLoader(runAt(below))) << p.label;
    ASSERT_EQ(runAt(atOrAbove).status, 0) << p.label;
    while (atOrAbove - below > 1) {
      const long middle = (below + atOrAbove) / 2;
      (byLoader(runAt(middle)) ? below : atOrAbove) = middle;
    }
    int outOfMemory = 0, withScreen = 0;
    long steps = below - 1;
    for (;; ++steps) {
      ASSERT_LE(steps, 4096) << p.label << ": never finished";
      box.write("OUT.LRN", "JUNK");
      const Result r = runAt(steps);
      const std::string where = std::string(p.label) + " at " + std::to_string(steps * 16) +
                                " KB: status " + std::to_string(r.status) + "\n" + r.errors;
      if (steps < atOrAbove) {
        EXPECT_TRUE(byLoader(r)) << where;
        continue;
      }
      if (r.status == 0) {
        if (p.writesOut) {
          EXPECT_EQ(box.read("OUT.LRN"), complete) << where;
        }
        break;
      }
      ++outOfMemory;
      EXPECT_EQ(r.status, p.status) << where;
      // Out of storage before the first line, once the output was emptied
      // of its JUNK: the note after the line says so.
      const std::string emptied =
          "cardtag: note: OUT.LRN held 4 bytes before this run and is now empty\n";
      EXPECT_TRUE(r.errors == p.line ||
                  (p.writesOut && r.errors == p.line + emptied && box.read("OUT.LRN").empty()))
          << where;
      if (!r.screen.empty() && p.status == 1) {
        ++withScreen;
        EXPECT_NE(r.screen.find(trapHeadingShown(14)), std::string::npos) << where;
      }
    }
    std::cout << p.label << ": the loader's floor " << atOrAbove * 16 << " KB, "
              << outOfMemory << " limits out of memory (" << withScreen
              << " with the failure report), finished from " << steps * 16 << " KB\n";
    EXPECT_GT(outOfMemory, 0) << p.label << ": no limit between the floor and the first finish";
  }
}

}  // namespace
}  // namespace cardtag::e2e
