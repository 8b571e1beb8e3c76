// Measures cardtag against the floor the disk sets.
//
//   cardtag_bench CARDTAG DISK_FLOOR WORKDIR [small | varied]
//
// Generates decks of 1,000,000 and 10,000,000 mixed lines, card-type tables
// of 500 and 20 entries and a deck that is a single line of 1 GB in
// WORKDIR.  Then runs, as processes started the same way, the floor (the C
// loop of bench/disk_floor.c: the deck read and 100 bytes a line written,
// in 1 MiB blocks) and cardtag with either table, with its screen on
// /dev/null and on a terminal (a pty), and prints wall and CPU times side
// by side, best of five; then the plain ordered and the indexed key scans
// over the same lines, instructions per line counted by callgrind (when
// valgrind is installed), and peak memory.  Last the small decks
// (small_decks.h), each beside the floor, and the decks whose cards differ
// (varied_decks.h), and the deck onto an output that already holds data
// (existing_output.h); with `small`, `varied` or `existing`, those alone.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "bench_support.h"
#include "existing_output.h"
#include "small_decks.h"
#include "varied_decks.h"
#include "cardtable/definitions_file.h"
#include "convert/classifier.h"
#include "convert/deck_reader.h"
#include "convert/key_scan.h"
#include "fakes/fake_host.h"

namespace {

using bench::Measured;
using bench::Stdout;
using bench::keepBest;
using bench::runProcess;
using Clock = std::chrono::steady_clock;
// Serves as the deck's length, the LINES argument of the floor and the divisor of every per-line
// figure, so the large decks and their rows must be changed together.
constexpr long kLines = 1'000'000;
constexpr long kManyLines = 10'000'000;
// An odd count gives a true middle value: of 11 sorted wall times, median() takes index 5, with
// five on each side.
constexpr int kRounds = 11;

double seconds(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Times one pass of the deck reader and `scan` over a deck held in memory, so neither the disk nor
// a process start is counted. `keep` limits how many bytes of a line the reader keeps; the one
// `matches` is reused for each line.
template <typename Scan>
double scanDeck(const std::string& deck, std::size_t keep, Scan scan) {
  // fs, file and reader are declared in order of dependence: the reader draws on *file, which
  // comes from fs, and destruction runs in reverse.
  cardtag::FakeFileSystem fs;
  fs.files["DECK"] = deck;
  std::unique_ptr<cardtag::InputFile> file;
  (void)fs.openInput("DECK", file);
  cardtag::DeckReader reader(*file, keep);
  cardtag::MatchList matches;
  long total = 0;
  // Started only now, so that copying the deck into fs and setting up the reader stay out of the
  // figure.
  const auto start = Clock::now();
  for (;;) {
    cardtag::RawLine line;
    // Anything but a line stops the loop, a failure as well as the end of the deck.
    if (cardtag::readDeckLine(reader, line) != cardtag::DeckRead::line) break;
    scan(line, matches);
    total += matches.count;
  }
  const double elapsed = seconds(start);
  // Gives total a visible use, so the compiler cannot drop the summing of match counts as dead
  // code.
  if (total < 0) std::puts("");
  return elapsed;
}

// Prints the kept run's figures with the median of all rounds. For 1,000,000 lines in 0.05 s it
// shows 50 ns a line and 20 M/s. An exit of -1 means that the process did not exit normally or
// that no pty could be opened.
void row(const char* what, const Measured& m, long lines) {
  std::printf("  %-40s %7.3f s %7.3f s %7.3f s %9.1f ns %6.2f M/s  exit %d\n", what, m.seconds,
              m.median(), m.cpuSeconds, m.seconds / static_cast<double>(lines) * 1e9,
              static_cast<double>(lines) / m.seconds / 1e6, m.status);
}

// Divides by kLines, so it fits only scans of a deck of that length.
void scanRow(const char* what, double secs) {
  std::printf("  %-40s %7.3f s %21.1f ns %6.2f M/s\n", what, secs,
              secs / static_cast<double>(kLines) * 1e9, static_cast<double>(kLines) / secs / 1e6);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string only = argc == 5 ? argv[4] : "";
  const bool smallOnly = only == "small", variedOnly = only == "varied";
  const bool existingOnly = only == "existing";
  if (argc != 4 && !smallOnly && !variedOnly && !existingOnly) {
    std::fprintf(stderr,
                 "usage: cardtag_bench CARDTAG DISK_FLOOR WORKDIR [small | varied | existing]\n");
    return 2;
  }
  char binaryPath[4096], floorPath[4096];
  if (realpath(argv[1], binaryPath) == nullptr || realpath(argv[2], floorPath) == nullptr) {
    std::fprintf(stderr, "cardtag_bench: %s or %s: not found\n", argv[1], argv[2]);
    return 2;
  }
  const std::string binary = binaryPath, floorBinary = floorPath, dir = argv[3];
  std::mt19937 rng(12345);
  const std::vector<std::string> big = bench::makeTable(rng, 500), small = bench::makeTable(rng, 20);
  constexpr int kSmallRounds = 41;
  if (variedOnly) return bench::benchVariedDecks(binary, floorBinary, dir, kRounds) ? 0 : 1;
  if (existingOnly) return bench::benchExistingOutput(binary, floorBinary, dir, big, kRounds) ? 0 : 1;
  if (smallOnly) {
    return bench::benchSmallDecks(binary, floorBinary, dir, big, small, kSmallRounds) ? 0 : 1;
  }
  // Each table gets a deck drawn from its own keys, so that both see the
  // same mix of outcomes and only the table's size differs.
  const std::size_t smallBytes = bench::writeDeck(rng, small, kLines, dir + "/small-deck");
  const std::size_t deckBytes = bench::writeDeck(rng, big, kLines, dir + "/deck");
  const std::size_t manyBytes = bench::writeDeck(rng, big, kManyLines, dir + "/many-deck");
  bench::writeFile(dir + "/big.fnd", cardtag::definitionsFileFor(big));
  bench::writeFile(dir + "/small.fnd", cardtag::definitionsFileFor(small));
  const std::string bigTable = cardtag::definitionsFileFor(big);
  const std::string smallTable = cardtag::definitionsFileFor(small);

  std::printf("decks: %ld lines (%zu and %zu bytes), %ld lines (%zu bytes)\n", kLines, deckBytes,
              smallBytes, kManyLines, manyBytes);
  std::printf(
      "runs: best wall time of %d interleaved rounds (and their median; cpu and wall/line of the"
      " best), each a process started alike, its output file new and the page cache synced"
      " before it, the deck in the page cache, output files in %s\n\n",
      kRounds, dir.c_str());
  std::printf("  %-40s %9s %9s %9s %12s %10s\n", "", "wall", "median", "cpu", "wall/line", "lines");
  // Every run starts alike: its output file gone and nothing left dirty in
  // the page cache by the run before.
  auto settle = [&](const std::string& output) {
    unlink((dir + "/" + output).c_str());
    sync();
  };
  auto floorRun = [&](const std::string& deck, long lines) {
    settle("floor.out");
    return runProcess({floorBinary, deck, "floor.out", std::to_string(lines)}, dir,
                      Stdout::devNull);
  };
  auto cardtagRun = [&](const std::string& table, const std::string& deck, Stdout screen) {
    bench::writeFile(dir + "/LEARN.FND", table);
    settle("OUT.LRN");
    return runProcess({binary, deck, "out"}, dir, screen);
  };
  Measured floor, withBig, withSmall, onTerminal;
  std::string where;
  {
    const bench::PinnedToTwo pin;
    where = pin.where();
    for (int round = 0; round < kRounds; ++round) {  // interleaved, so drift hits all alike
      keepBest(floor, floorRun("deck", kLines), round);
      keepBest(withBig, cardtagRun(bigTable, "deck", Stdout::devNull), round);
      keepBest(withSmall, cardtagRun(smallTable, "small-deck", Stdout::devNull), round);
      keepBest(onTerminal, cardtagRun(bigTable, "deck", Stdout::terminal), round);
    }
  }
  std::printf("  (%s)\n", where.c_str());
  row("floor (C, 1 MiB blocks)", floor, kLines);
  row("cardtag, 500-entry table", withBig, kLines);
  row("cardtag, 20-entry table", withSmall, kLines);
  row("cardtag, 500 entries, screen on a pty", onTerminal, kLines);

  Measured manyFloor, many;
  for (int round = 0; round < 3; ++round) {
    keepBest(manyFloor, floorRun("many-deck", kManyLines), round);
    keepBest(many, cardtagRun(bigTable, "many-deck", Stdout::devNull), round);
  }
  row("floor, 10,000,000 lines (best of 3)", manyFloor, kManyLines);
  row("cardtag, 10,000,000 lines (best of 3)", many, kManyLines);
  unlink((dir + "/many-deck").c_str());
  unlink((dir + "/floor.out").c_str());

  {
    std::ofstream huge(dir + "/huge", std::ios::binary);
    const std::string block(1 << 20, 'A');
    for (int i = 0; i < 1024; ++i) huge << block;
  }
  // Five runs, for the median of their peaks.
  Measured huge;
  for (int round = 0; round < 5; ++round)
    keepBest(huge, cardtagRun(bigTable, "huge", Stdout::devNull), round);
  unlink((dir + "/huge").c_str());

  std::string deck;
  {
    std::ifstream in(dir + "/deck", std::ios::binary);
    deck.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  cardtag::CardTypeTable table;
  {
    cardtag::FakeFileSystem fs;
    fs.files["T"] = bigTable;
    std::unique_ptr<cardtag::RandomFile> file;
    (void)fs.openRandom("T", file);
    (void)cardtag::loadCardTypeTable(*file, table);
  }
  const cardtag::CardClassifier classifier = cardtag::prepareClassifier(table);
  const std::size_t keep = cardtag::bytesNeededPerLine(classifier);
  const double plain =
      scanDeck(deck, keep, [&](const cardtag::RawLine& line, cardtag::MatchList& m) {
        cardtag::plainKeyScan(table, line.first(classifier.keyIndex.maxKeyLength), m);
      });
  const double indexed =
      scanDeck(deck, keep, [&](const cardtag::RawLine& line, cardtag::MatchList& m) {
        cardtag::indexedKeyScan(classifier.keyIndex, line.first(classifier.keyIndex.maxKeyLength),
                                m);
      });
  std::string().swap(deck);
  scanRow("in memory: read + plain ordered scan", plain);
  scanRow("in memory: read + indexed scan", indexed);

  long long bigCount = 0, smallCount = 0;
  if (bench::haveValgrind()) {
    bench::writeFile(dir + "/LEARN.FND", bigTable);
    bigCount = bench::instructions({binary, "deck", "out"}, dir);
    bench::writeFile(dir + "/LEARN.FND", smallTable);
    smallCount = bench::instructions({binary, "small-deck", "out"}, dir);
  }

  const auto perLine = [](const Measured& m, long lines) { return m.seconds / lines * 1e9; };
  std::printf("\n");
  std::printf("cardtag / floor, wall:        %.2f (target at most 1.2); medians %.2f; cpu: %.2f\n",
              withBig.seconds / floor.seconds, withBig.median() / floor.median(),
              withBig.cpuSeconds / floor.cpuSeconds);
  std::printf("20-entry / 500-entry, wall:   %.2f (target within 10%%); medians %.2f\n",
              withSmall.seconds / withBig.seconds, withSmall.median() / withBig.median());
  std::printf("screen on a pty / on a file:  %.2f (target under 1.05); medians %.2f\n",
              onTerminal.seconds / withBig.seconds, onTerminal.median() / withBig.median());
  std::printf("10,000,000 lines / 1,000,000: %.1f ns and %.1f ns a line (%.2f; the floor %.2f)\n",
              perLine(many, kManyLines), perLine(withBig, kLines),
              perLine(many, kManyLines) / perLine(withBig, kLines),
              perLine(manyFloor, kManyLines) / perLine(floor, kLines));
  if (bigCount > 0) {
    std::printf(
        "instructions per line (callgrind, whole process): %.0f with 500 entries, %.0f"
        " with 20 (target at most 140)\n",
        static_cast<double>(bigCount) / kLines, static_cast<double>(smallCount) / kLines);
  } else {
    std::printf("instructions per line: valgrind is not installed\n");
  }
  std::printf(
      "peak memory, the median of the rounds (the least and the most beside it): %ld KB for the"
      " deck (%ld to %ld; target at most 4096 KB), %ld KB for one line of 1 GB (%ld to %ld;"
      " target at most 1748 KB); exit %d\n",
      withBig.medianPeakKb(), withBig.leastPeakKb(), withBig.mostPeakKb(), huge.medianPeakKb(),
      huge.leastPeakKb(), huge.mostPeakKb(), huge.status);
  const bool allConverted = floor.status == 0 && withBig.status == 0 && withSmall.status == 0 &&
                            onTerminal.status == 0 && many.status == 0 && huge.status == 0;
  if (!allConverted) std::printf("a run did not end with status 0: the figures are void\n");
  const bool smallExpected =
      bench::benchSmallDecks(binary, floorBinary, dir, big, small, kSmallRounds);
  const bool variedExpected = bench::benchVariedDecks(binary, floorBinary, dir, kRounds);
  const bool existingExpected = bench::benchExistingOutput(binary, floorBinary, dir, big, kRounds);
  return allConverted && smallExpected && variedExpected && existingExpected ? 0 : 1;
}
