// End-to-end: what a run never does to the files it reads, how two runs on
// one output meet, and how a run ends on a signal whatever its input does.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "cardtable/definitions_file.h"
#include "e2e_support.h"

namespace cardtag::e2e {
namespace {

const std::string kSameFile = std::string(9, '\n') + "Input file can not equal output file\n";

using Clock = std::chrono::steady_clock;

bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto deadline = Clock::now() + limit;
  while (!done()) {
    if (Clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// True while some process holds the lock on the file.
bool lockedByAnother(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY);
  if (fd < 0) return false;
  const bool locked = flock(fd, LOCK_EX | LOCK_NB) != 0;
  close(fd);
  return locked;
}

TEST(NeverWritesAnInput, AnOutputLinkedToTheDefinitionsFileIsRefused) {
  struct Case {
    std::string label;
    std::string tableDir;  // "" for the current directory, else a PATH entry
    bool hardLink;
  } cases[] = {
      {"symbolic link, current directory", "", false},
      {"hard link, current directory", "", true},
      {"symbolic link, PATH directory", "tables", false},
      {"hard link, PATH directory", "tables", true},
  };
  for (const Case& c : cases) {
    Sandbox box;
    const std::string table = definitionsFileFor(kSmallTableNames);
    const std::string tablePath = c.tableDir.empty() ? "LEARN.FND" : c.tableDir + "/LEARN.FND";
    if (!c.tableDir.empty()) box.mkdir(c.tableDir);
    box.write(tablePath, table);
    box.write("deck", "CI 1\r\n");
    const std::string target = box.path(tablePath);
    ASSERT_EQ(c.hardLink ? link(target.c_str(), box.path("OUT.LRN").c_str())
                         : symlink(target.c_str(), box.path("OUT.LRN").c_str()),
              0)
        << c.label;
    Options options;
    if (!c.tableDir.empty()) options.env["PATH"] = box.path(c.tableDir);
    const Result r = runCardtag(box, {"deck", "out"}, options);
    EXPECT_EQ(r.status, 2) << c.label;
    EXPECT_EQ(r.screen, kSameFile) << c.label;
    EXPECT_EQ(box.read(tablePath), table) << c.label;
    EXPECT_EQ(box.read("deck"), "CI 1\r\n") << c.label;
  }
}

// LEARN.FND is moved aside and its name linked to the output right after
// the run's open of it: the run goes on with the table it opened, and the
// output ends as the conversion with that table.
TEST(NeverWritesAnInput, TheDefinitionsFileIsReadFromTheOpenThatWasChecked) {
#ifdef CARDTAG_SANITIZE
  GTEST_SKIP() << "a preloaded library would come before the sanitizer's runtime";
#endif
  SKIP_UNDER_WINE("the race is made by a library preloaded into a POSIX process");
#ifndef CARDTAG_SWAP_SHIM
  GTEST_SKIP() << "this build has no library to preload";
#else
  Sandbox box;
  const std::string table = definitionsFileFor({"*", "CI"});
  box.write("LEARN.FND", table);
  box.write("deck", "CI 1\r\nZZ 2\r\n");
  box.write("OUT.LRN", "old output\r\n");
  Options options;
  options.env["LD_PRELOAD"] = CARDTAG_SWAP_SHIM;
  options.env["CARDTAG_SWAP_NAME"] = "LEARN.FND";
  options.env["CARDTAG_SWAP_TARGET"] = "OUT.LRN";
  const Result r = runCardtag(box, {"deck", "out"}, options);
  EXPECT_EQ(r.status, 0) << r.errors;
  EXPECT_TRUE(box.exists("LEARN.FND.bak")) << "the swap was made";
  const std::string converted = lrnLine("CI 1", "CI             002") + lrnLine("ZZ 2");
  EXPECT_EQ(box.read("OUT.LRN"), converted);
  EXPECT_EQ(box.read("LEARN.FND.bak"), table);
  EXPECT_EQ(r.errors, noMatchLine("deck", 2, "ZZ 2") + "\n" + closingCount("deck", 2, 1) + "\n");
#endif
}

// Another process swaps the output's name between a link to the deck and a
// link to another file while runs go on: no run may empty the deck.
TEST(NeverWritesAnInput, SwappingTheOutputsNameCannotEmptyTheDeck) {
  Sandbox box;
  box.write("LEARN.FND", definitionsFileFor(kSmallTableNames));
  const std::string deck = "CI 1\r\nCI 2\r\n";
  box.write("deck", deck);
  box.write("other", "");
  std::atomic<bool> stop{false};
  std::thread swapper([&] {
    const std::string out = box.path("OUT.LRN"), a = box.path("a"), b = box.path("b");
    while (!stop) {
      unlink(a.c_str());
      unlink(b.c_str());
      if (symlink("deck", a.c_str()) == 0) rename(a.c_str(), out.c_str());
      if (symlink("other", b.c_str()) == 0) rename(b.c_str(), out.c_str());
    }
  });
  int refused = 0;
  for (int i = 0; i < 100 && box.read("deck") == deck; ++i) {
    const Result r = runCardtag(box, {"deck", "out"});
    EXPECT_TRUE(r.status == 0 || r.status == 2) << r.status << "\n" << r.screen << "\n" << r.errors;
    refused += r.status == 2;
  }
  stop = true;
  swapper.join();
  EXPECT_EQ(box.read("deck"), deck);
  std::printf("%d of 100 runs met the deck and were refused\n", refused);
}

// A run that ends before its first line leaves its output empty, on both
// hosts; an output that held bytes is named after the end's line with what
// it held, a new one is not.
TEST(EmptiedOutputOnTheHost, ARunEndingBeforeItsFirstLineSaysWhatTheOutputHeld) {
  struct Case {
    std::string label;
    std::function<void(const Sandbox&)> setUp;
    bool refusal = false;  // a file the user may not read: not under Wine, which runs as root
  } cases[] = {
      {"no LEARN.FND", [](const Sandbox& b) { ::unlink(b.path("LEARN.FND").c_str()); }},
      {"LEARN.FND refused", [](const Sandbox& b) { b.chmod("LEARN.FND", 0); }, true},
      {"a bad header", [](const Sandbox& b) { b.write("LEARN.FND", definitionsHeader(-1, 8)); }},
      {"an empty deck", [](const Sandbox& b) { b.write("deck", ""); }},
  };
  const std::string note = "cardtag: note: OUT.LRN held 2000 bytes before this run and is now empty\n";
  for (const Case& c : cases) {
    if (c.refusal && kUnderWine) continue;
    std::string alone;
    for (const bool held : {false, true}) {
      const std::string label = c.label + (held ? ", an output that held data" : ", a new output");
      Sandbox box;
      box.write("LEARN.FND", definitionsFileFor(kSmallTableNames));
      box.write("deck", "CI 1\r\n");
      box.chmod("deck", 0666);
      if (held) {
        box.write("OUT.LRN", std::string(2000, 'x'));
        box.chmod("OUT.LRN", 0666);
      }
      c.setUp(box);
      Options options;
      options.unprivileged = c.refusal;
      const Result r = runCardtag(box, {"deck", "out"}, options);
      EXPECT_EQ(r.status, 1) << label << "\n" << r.errors;
      EXPECT_TRUE(box.exists("OUT.LRN")) << label;
      EXPECT_EQ(box.read("OUT.LRN"), "") << label;
      if (!held) {
        alone = r.errors;
        EXPECT_EQ(std::count(alone.begin(), alone.end(), '\n'), 1) << label << "\n" << alone;
        EXPECT_EQ(alone.find("note:"), std::string::npos) << label << "\n" << alone;
      } else {
        EXPECT_EQ(r.errors, alone + note) << label;
      }
    }
  }
}

// `cardtag deck out >> deck`, `2>> LEARN.FND` and the table tool's
// `>> LEARN.FND`, typed on both hosts: a standard stream that is a file the
// program reads gets nothing, the run is refused with 2 before the output
// is touched, and the reason goes to the other stream (to neither when
// both are the file).
TEST(NeverWritesAnInput, AStandardStreamThatIsAnInputGetsNothing) {
  struct Case {
    std::vector<std::string> redirections;
    bool table;                  // cardtag-table list LEARN.FND, else cardtag deck out
    std::string screen, errors;  // what the other stream got
  } cases[] = {
      {{">>", "deck"}, false, "", "cardtag: standard output is deck, which the run reads\n"},
      {{"2>>", "LEARN.FND"}, false, "cardtag: standard error is LEARN.FND, which the run reads\n",
       ""},
      {{">>", "deck", "2>&1"}, false, "", ""},
      {{">>", "LEARN.FND"}, true, "",
       "cardtag-table: standard output is LEARN.FND, which the command reads\n"},
      {{"2>>", "LEARN.FND"}, true,
       "cardtag-table: standard error is LEARN.FND, which the command reads\n", ""},
  };
  for (const Case& c : cases) {
    std::string label = c.table ? "cardtag-table list" : "cardtag";
    for (const std::string& word : c.redirections) label += " " + word;
    Sandbox box;
    const std::string table = definitionsFileFor(kSmallTableNames);
    box.write("LEARN.FND", table);
    box.write("deck", "CI 1\r\nZZ 2\r\n");
    box.write("OUT.LRN", "old output\r\n");
    const Result r =
        c.table ? runRedirected(box, CARDTAG_TABLE_BINARY, {"list", "LEARN.FND"}, c.redirections)
                : runRedirected(box, CARDTAG_BINARY, {"deck", "out"}, c.redirections);
    EXPECT_EQ(r.status, 2) << label;
    EXPECT_EQ(box.read("deck"), "CI 1\r\nZZ 2\r\n") << label;
    EXPECT_EQ(box.read("LEARN.FND"), table) << label;
    EXPECT_EQ(box.read("OUT.LRN"), "old output\r\n") << label;
    EXPECT_EQ(r.screen, c.screen) << label;
    EXPECT_EQ(r.errors, c.errors) << label;
  }
}

// The output a link to standard output, which is the deck: the deck is
// neither written nor emptied, not even by the refusal's screen.
TEST(NeverWritesAnInput, AnOutputThatIsStandardOutputThatIsTheDeckGetsNothing) {
  SKIP_UNDER_WINE("/dev/stdout");
  Sandbox box;
  box.write("LEARN.FND", definitionsFileFor(kSmallTableNames));
  box.write("payroll.dck", "CI 1\r\n");
  ASSERT_EQ(symlink("/dev/stdout", box.path("OUT.LRN").c_str()), 0);
  Options options;
  options.stdoutFd = ::open(box.path("payroll.dck").c_str(), O_WRONLY | O_APPEND);
  const Result r = runCardtag(box, {"payroll.dck", "out"}, options);
  ::close(options.stdoutFd);
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(box.read("payroll.dck"), "CI 1\r\n");
  EXPECT_EQ(r.errors, "cardtag: standard output is payroll.dck, which the run reads\n");
}

// A lock held elsewhere leaves the output as it was; two runs on one
// output: the second is refused while the first goes on to a whole output.
TEST(OneRunPerOutput, ASecondRunOnTheSameOutputFailsWithCode70) {
  SKIP_UNDER_WINE("a lock taken with flock() and a named pipe");
  Sandbox box;
  box.write("LEARN.FND", definitionsFileFor(kSmallTableNames));
  box.write("second", "ER 2\r\n");
  box.write("OUT.LRN", "kept");
  {
    const int held = open(box.path("OUT.LRN").c_str(), O_RDONLY);
    ASSERT_EQ(flock(held, LOCK_EX), 0);
    const Result r = runCardtag(box, {"second", "out"});
    close(held);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.screen,
              failureReportShown(70, 2));
    EXPECT_EQ(box.read("OUT.LRN"), "kept");
  }
  // The first run waits for its deck on a pipe, holding the output.
  ASSERT_EQ(mkfifo(box.path("first").c_str(), 0600), 0);
  Running first = startCardtag(box, {"first", "out"});
  EXPECT_TRUE(
      waitUntil([&] { return lockedByAnother(box.path("OUT.LRN")); }, std::chrono::seconds(5)));
  const Result second = runCardtag(box, {"second", "out"});
  EXPECT_EQ(second.status, 1);
  EXPECT_NE(second.screen.find("Permission denied"), std::string::npos) << second.screen;
  {
    std::string failure;
    const int deck = openFifoEnd(box.path("first"), O_WRONLY, first.pid, failure);
    ASSERT_GE(deck, 0) << failure;
    EXPECT_EQ(write(deck, "CI 1\r\n", 6), 6);
    close(deck);
  }
  const Result r = finishWithin(first, std::chrono::seconds(10));
  EXPECT_EQ(r.status, 0) << r.screen;
  EXPECT_EQ(box.read("OUT.LRN"), lrnLine("CI 1", smallTableTag("CI")));
}

TEST(Signals, TermAndHangUpStopBetweenCardsWithWholeLines) {
  SKIP_UNDER_WINE("signals");
  constexpr int kLines = 3'000'000;
  std::string deck;
  for (int i = 0; i < kLines; ++i) deck += "CI " + std::to_string(i) + "\r\n";
  for (const int signal : {SIGTERM, SIGHUP}) {
    Sandbox box;
    box.write("LEARN.FND", definitionsFileFor(kSmallTableNames));
    box.write("deck", deck);
    Running running = startCardtag(box, {"deck", "out"});
    struct stat st {};
    ASSERT_TRUE(
        waitUntil([&] { return stat(box.path("OUT.LRN").c_str(), &st) == 0 && st.st_size > 0; },
                  std::chrono::seconds(20)));
    kill(running.pid, signal);
    const Result r = finishWithin(running, std::chrono::seconds(10));
    EXPECT_EQ(r.status, 128 + signal) << "signal " << signal;
    EXPECT_NE(r.screen.find("*Break*"), std::string::npos) << r.screen;
    EXPECT_EQ(r.errors, "cardtag: stopped by SIG" + std::string(sigabbrev_np(signal)) + "\n")
        << "signal " << signal;
    const std::string out = box.read("OUT.LRN");
    ASSERT_EQ(out.size() % 100, 0u) << "signal " << signal;
    ASSERT_LT(out.size(), kLines * 100u) << "the run ended before the signal";
    for (std::size_t i = 0; i < out.size() / 100; i += 997) {
      ASSERT_EQ(out.substr(i * 100, 100), lrnLine("CI " + std::to_string(i), smallTableTag("CI")))
          << "line " << i + 1;
    }
  }
}

// Starts a process that writes `chunk` to the pipe until it is killed or
// nobody reads any more; -1 for no writer at all.
pid_t feed(const std::string& fifo, const std::string& chunk) {
  const pid_t pid = fork();
  if (pid == 0) {
    const int fd = open(fifo.c_str(), O_WRONLY);
    if (chunk.empty()) pause();
    while (write(fd, chunk.data(), chunk.size()) > 0) {
    }
    _exit(0);
  }
  return pid;
}

// Ctrl-C ends the run within a fraction of a second whatever the deck does:
// endless NULs, an endless line, a pipe that sends nothing.
TEST(Signals, CtrlCIsHonouredWhateverTheDeckDoes) {
  SKIP_UNDER_WINE("signals");
  struct Case {
    std::string label;
    std::function<pid_t(const Sandbox&)> setup;  // a feeding process, or -1
  } cases[] = {
      {"/dev/zero",
       [](const Sandbox& b) {
         EXPECT_EQ(symlink("/dev/zero", b.path("deck").c_str()), 0);
         return pid_t{-1};
       }},
      {"10 GB of NULs",
       [](const Sandbox& b) {
         EXPECT_EQ(truncate((b.write("deck", ""), b.path("deck")).c_str(), 10LL << 30), 0);
         return pid_t{-1};
       }},
      {"an endless line without CR",
       [](const Sandbox& b) {
         EXPECT_EQ(mkfifo(b.path("deck").c_str(), 0600), 0);
         return feed(b.path("deck"), std::string(4096, 'x'));
       }},
      {"a pipe without a writer",
       [](const Sandbox& b) {
         EXPECT_EQ(mkfifo(b.path("deck").c_str(), 0600), 0);
         return pid_t{-1};
       }},
      {"a pipe whose writer sends nothing",
       [](const Sandbox& b) {
         EXPECT_EQ(mkfifo(b.path("deck").c_str(), 0600), 0);
         return feed(b.path("deck"), "");
       }},
  };
  for (const Case& c : cases) {
    Sandbox box;
    box.write("LEARN.FND", definitionsFileFor(kSmallTableNames));
    const pid_t feeder = c.setup(box);
    Running running = startCardtag(box, {"deck", "out"});
    // The signal finds the run in its deck: reading it, or waiting for more.
    const auto deck = std::filesystem::canonical(box.path("deck"));
    EXPECT_TRUE(waitUntil(
        [&] {
          return hasEnded(running.pid) ||
                 (holdsOpen(running.pid, deck) &&
                  (bytesRead(running.pid) > (1 << 20) ||
                   waitChannel(running.pid).find("poll") != std::string::npos));
        },
        std::chrono::seconds(10)))
        << c.label << ": the run never read the deck or waited for it";
    const auto sent = Clock::now();
    kill(running.pid, SIGINT);
    const Result r = finishWithin(running, std::chrono::seconds(5));
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - sent).count();
    if (feeder > 0) {
      kill(feeder, SIGKILL);
      waitpid(feeder, nullptr, 0);
    }
    EXPECT_EQ(r.status, 130) << c.label << "\n" << r.screen;
    EXPECT_NE(r.screen.find("*Break*"), std::string::npos) << c.label << "\n" << r.screen;
    // A tenth of a second is what the program promises; the margin is for
    // a loaded machine, not for the program.
    EXPECT_LT(ms, 1000) << c.label;
    std::printf("%s: ended %lld ms after Ctrl-C\n", c.label.c_str(), static_cast<long long>(ms));
  }
}

// An output that is a named pipe: a stop ends the run within a fraction of
// a second, as a break does, when nobody opens the pipe to read and when
// its reader takes one block and then reads no more.  What the pipe was
// given is whole lines, in order.
TEST(Signals, AStopEndsAWaitForTheOutputsReader) {
  SKIP_UNDER_WINE("signals and a named pipe");
  constexpr int kLines = 200'000;  // far more than the pipe and the writer hold
  std::string deck;
  for (int i = 0; i < kLines; ++i) deck += "CI " + std::to_string(i) + "\r\n";
  for (const bool reader : {false, true}) {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
      const std::string label =
          std::string(reader ? "a reader that stops" : "no reader") + ", signal " +
          std::to_string(signal);
      Sandbox box;
      box.write("LEARN.FND", definitionsFileFor(kSmallTableNames));
      box.write("deck", deck);
      ASSERT_EQ(mkfifo(box.path("OUT.LRN").c_str(), 0600), 0);
      const int pipe = reader ? open(box.path("OUT.LRN").c_str(), O_RDONLY | O_NONBLOCK) : -1;
      Running running = startCardtag(box, {"deck", "out"});
      std::string taken;
      if (reader) {
        char block[65536];
        ASSERT_TRUE(waitUntil(
            [&] {
              const ssize_t n = read(pipe, block, sizeof block);
              if (n > 0) taken.assign(block, static_cast<std::size_t>(n));
              return n > 0;
            },
            std::chrono::seconds(10)))
            << label;
      }
      // The signal finds the run waiting on the pipe: for a reader to open
      // it (in slices of sleep between opens), or for the reader to take
      // more of what fills it.
      EXPECT_TRUE(waitUntil(
          [&] {
            if (hasEnded(running.pid)) return true;
            if (!reader) return waitChannel(running.pid).find("nanosleep") != std::string::npos;
            return pipeFull(pipe) && mainThreadSleeps(running.pid);
          },
          std::chrono::seconds(10)))
          << label << ": the run never waited on the pipe";
      const auto sent = Clock::now();
      kill(running.pid, signal);
      const Result r = finishWithin(running, std::chrono::seconds(5));
      const auto ms =
          std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - sent).count();
      EXPECT_EQ(r.status, 128 + signal) << label << "\n" << r.screen;
      EXPECT_EQ(r.errors, "cardtag: stopped by SIG" + std::string(sigabbrev_np(signal)) + "\n")
          << label;
      // A tenth of a second is what the program promises; the margin is for
      // a loaded machine.
      EXPECT_LT(ms, 1000) << label;
      std::printf("%s: ended %lld ms after the signal\n", label.c_str(),
                  static_cast<long long>(ms));
      if (!reader) {
        EXPECT_EQ(r.screen, "*Break*\n") << label;
        continue;
      }
      EXPECT_EQ(r.screen.find("Critical"), std::string::npos) << label << "\n" << r.screen;
      EXPECT_EQ(r.screen.substr(r.screen.size() - 8), "*Break*\n") << label << "\n" << r.screen;
      // The run has ended: the rest of what the pipe holds, up to its end.
      char block[65536];
      for (ssize_t n; (n = read(pipe, block, sizeof block)) != 0;) {
        if (n > 0) taken.append(block, static_cast<std::size_t>(n));
        if (n < 0 && errno != EAGAIN && errno != EINTR) break;
      }
      close(pipe);
      ASSERT_EQ(taken.size() % 100, 0u) << label;
      ASSERT_GT(taken.size(), 0u) << label;
      ASSERT_LT(taken.size(), kLines * 100u) << label << ": the run ended before the signal";
      for (std::size_t i = 0; i < taken.size() / 100; i += 97) {
        ASSERT_EQ(taken.substr(i * 100, 100),
                  lrnLine("CI " + std::to_string(i), smallTableTag("CI")))
            << label << ", line " << i + 1;
      }
    }
  }
}

TEST(Signals, AWritePastTheFileSizeLimitIsDiskFull) {
  SKIP_UNDER_WINE("a file-size limit");
  Sandbox box;
  box.write("LEARN.FND", definitionsFileFor(kSmallTableNames));
  std::string deck;
  for (int i = 0; i < 50; ++i) deck += "CI " + std::to_string(i) + "\r\n";
  box.write("deck", deck);
  Options options;
  options.fileSizeLimit = 1000;
  const Result r = runCardtag(box, {"deck", "out"}, options);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.screen.find("Disk full in line 0 of module CARDTAG"), std::string::npos) << r.screen;
  EXPECT_LE(box.read("OUT.LRN").size(), 1000u);
}

// NULs are bytes of the deck, though never characters of a line.
TEST(DeckBytes, NulsCountAsDataButNotAsCharacters) {
  const std::string blank = lrnLine("", smallTableTag("BLANK_LINE"));
  struct Case {
    std::string label;
    std::string deck;
    std::string out;
  } cases[] = {
      {"NUL after the last line end", std::string("ABC\r\n\0", 6), lrnLine("ABC") + blank},
      {"NUL between CR and LF", std::string("A\r\0\nB\r\n", 7), lrnLine("A") + lrnLine("\nB")},
      {"NULs only", std::string(5, '\0'), blank},
  };
  for (const Case& c : cases) {
    Sandbox box;
    box.write("LEARN.FND", definitionsFileFor(kSmallTableNames));
    box.write("deck", c.deck);
    const Result r = runCardtag(box, {"deck", "out"});
    EXPECT_EQ(r.status, 0) << c.label << "\n" << r.screen;
    EXPECT_EQ(box.read("OUT.LRN"), c.out) << c.label;
  }
}

}  // namespace
}  // namespace cardtag::e2e
