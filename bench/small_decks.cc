/*
 * Compares cardtag with the floor on decks of 2,000 lines and on an empty one. Each case has a
 * directory of its own, filled once by prepareCase; the rounds then run the floor and cardtag back
 * to back in it and gather times in the Case. Instruction counts are taken afterwards, outside the
 * timed rounds, and a table of medians closes the work. Only exit statuses decide the result: the
 * targets are printed for the reader and not checked.
 */
#include "small_decks.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <random>
#include <utility>

#include "bench_support.h"
#include "varied_decks.h"
#include "cardtable/definitions_file.h"

namespace bench {

namespace {

// Also seeds the generator of the decks, so a new value changes their text as well as their
// length.
constexpr long kSmallLines = 2'000;

// One row of the printed table. The constructor takes what defines the case; the results start
// empty or zero and are filled in by benchSmallDecks.
struct Case {
  Case(const char* w, std::string d, long n, bool v, int status, double target)
      : what(w),
        dir(std::move(d)),
        lines(n),
        varied(v),
        cardtagStatus(status),
        instructionTarget(target) {}

  const char* what;
  std::string dir;
  long lines;
  bool varied;  // the cards' values differ (varied_decks.h)
  int cardtagStatus;         // an empty deck is a failure report: 1
  double instructionTarget;  // millions
  Measured floor, cardtag;
  std::vector<double> ratios;  // cardtag / floor, pair by pair
  std::vector<double> floorCpu, cardtagCpu;
  // Still 0 when nothing was counted, which the printing takes as the sign to leave the figures
  // out.
  long long floorCount = 0, cardtagCount = 0;
};

// Draws from the shared generator, so the deck a case gets depends on the cases prepared before
// it; an empty deck draws nothing.
void prepareCase(Case& c, const std::vector<std::string>& table, std::mt19937& rng) {
  mkdir(c.dir.c_str(), 0755);
  writeFile(c.dir + "/LEARN.FND", cardtag::definitionsFileFor(table));
  if (c.lines > 0 && c.varied) {
    writeVariedDeck(rng, table, c.lines, c.dir + "/deck");
  } else if (c.lines > 0) {
    writeDeck(rng, table, c.lines, c.dir + "/deck");
  } else {
    writeFile(c.dir + "/deck", "");
  }
}

// Every run starts alike: its output file gone and nothing left dirty in
// the page cache by the run before.
Measured runSettled(const std::vector<std::string>& args, const std::string& dir,
                    const std::string& output) {
  unlink((dir + "/" + output).c_str());
  sync();
  return runProcess(args, dir, Stdout::devNull);
}

}  // namespace

bool benchSmallDecks(const std::string& cardtag, const std::string& floor, const std::string& dir,
                     const std::vector<std::string>& big, const std::vector<std::string>& small,
                     int rounds) {
  // Decks of their own, the same whether or not the large ones are made.
  std::mt19937 rng(kSmallLines);
  Case cases[] = {
      {"2,000 lines, 500-entry table", dir + "/small-500", kSmallLines, false, 0, 1.0},
      {"2,000 lines, 20-entry table", dir + "/small-20", kSmallLines, false, 0, 1.0},
      {"2,000 varied, 500-entry table", dir + "/small-varied", kSmallLines, true, 0, 0.7},
      {"empty deck, 500-entry table", dir + "/small-empty", 0, false, 1, 0.28},
  };
  // The indexes follow the order of the array above, and the order of the calls settles each
  // deck's text.
  prepareCase(cases[0], big, rng);
  prepareCase(cases[1], small, rng);
  prepareCase(cases[2], big, rng);
  prepareCase(cases[3], big, rng);

  bool expected = true;
  std::string where;
  {
    const PinnedToTwo pin;
    where = pin.where();
    for (int round = 0; round < rounds; ++round) {  // interleaved, so drift hits all alike
      for (Case& c : cases) {
        const Measured f =
            runSettled({floor, "deck", "floor.out", std::to_string(c.lines)}, c.dir, "floor.out");
        const Measured t = runSettled({cardtag, "deck", "out"}, c.dir, "OUT.LRN");
        keepBest(c.floor, f, round);
        keepBest(c.cardtag, t, round);
        // The two runs are neighbours in time, so they see much the same machine: 6 ms over 5 ms
        // gives 1.20.
        c.ratios.push_back(t.seconds / f.seconds);
        c.floorCpu.push_back(f.cpuSeconds);
        c.cardtagCpu.push_back(t.cpuSeconds);
        // Checked against the case's own status: for the empty deck 1 is the expected end, and a 0
        // there would void the figures.
        expected = expected && f.status == 0 && t.status == c.cardtagStatus;
      }
    }
  }
  if (haveValgrind()) {
    // One count for each program is enough, as the number does not hang on how busy the machine
    // is.
    for (Case& c : cases) {
      c.floorCount = instructions({floor, "deck", "floor.out", std::to_string(c.lines)}, c.dir);
      c.cardtagCount = instructions({cardtag, "deck", "out"}, c.dir);
    }
  }

  std::printf(
      "\nsmall decks: %d rounds, in each every case's pair of runs (the floor's, then"
      " cardtag's), each a process started alike, its output file new and the page cache synced"
      " before it, %s; wall and CPU (user and system) times are medians, the ratio is the"
      " median of the pairs' wall-time ratios; instructions are the whole process's"
      " (callgrind)\n\n",
      rounds, where.c_str());
  std::printf("  %-30s %10s %10s %8s %8s %8s %12s %12s\n", "", "floor", "cardtag", "ratio",
              "cpu", "cpu", "floor", "cardtag");
  for (const Case& c : cases) {
    // Times are kept in seconds and printed in milliseconds, so 0.0042 becomes 4.20 ms. The row is
    // left open here, and either branch below ends it.
    std::printf("  %-30s %7.2f ms %7.2f ms %8.2f %5.2f ms %5.2f ms", c.what,
                c.floor.median() * 1e3, c.cardtag.median() * 1e3, median(c.ratios),
                median(c.floorCpu) * 1e3, median(c.cardtagCpu) * 1e3);
    if (c.cardtagCount > 0) {
      // Counts are scaled to millions to match the target's unit: 950,000 instructions print as
      // 0.950 M.
      std::printf(" %9.3f M %9.3f M (target at most %.2f M)\n",
                  static_cast<double>(c.floorCount) / 1e6,
                  static_cast<double>(c.cardtagCount) / 1e6, c.instructionTarget);
    } else {
      std::printf("  instructions: valgrind is not installed\n");
    }
  }
  std::printf("  (target for the 2,000-line decks: a ratio of at most 1.2)\n");
  if (!expected) std::printf("a small-deck run ended with an unexpected status: void\n");
  return expected;
}

}  // namespace bench
