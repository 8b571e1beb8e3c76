/*
 * Writes decks whose lines keep changing, times cardtag on a million of them beside the floor
 * program, and counts instructions per line where valgrind is present. One generator with a
 * constant seed feeds every table and deck in turn, so adding or moving a draw changes all the
 * data after it. The timed pairs come first; without valgrind the work ends there, before the
 * table sizes and the prefix deck are tried.
 */
#include "varied_decks.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "bench_support.h"
#include "cardtable/definitions_file.h"
#include "tabletool/build_table.h"

namespace bench {

namespace {

constexpr long kVariedLines = 1'000'000;
constexpr long kCountedLines = 100'000;
const std::string kPrefixLetters = "ABCDEFGHIJKLMNOP";

Measured settledRun(const std::vector<std::string>& args, const std::string& dir,
                    const std::string& output) {
  // A failed unlink is ignored, since there may be no old output yet; otherwise the run creates
  // its file anew.
  unlink((dir + "/" + output).c_str());
  // Pushes out earlier writes before the timed run, so that they do not compete with it.
  sync();
  return runProcess(args, dir, Stdout::devNull);
}

double perLine(long long count, long lines) {
  return static_cast<double>(count) / static_cast<double>(lines);
}

}  // namespace

std::size_t writeVariedDeck(std::mt19937& rng, const std::vector<std::string>& names, long lines,
                            const std::string& path) {
  return writeLines(lines, path, [&](std::string& deck, long i) {
    const unsigned pick = rng() % 100;
    if (pick < 5) return;  // blank
    if (pick < 10) {
      deck += "zz no such card " + std::to_string(i);
      return;
    }
    const std::string& name = names[rng() % names.size()];
    // The key is the name up to its first underscore: `A_CARD` gives `A`. A name without one, such
    // as `ER`, is taken whole, because substr accepts npos as a length.
    deck += name.substr(0, name.find('_'));
    for (unsigned n = 1 + rng() % 8; n > 0; --n) {
      deck += ' ';
      deck += std::to_string(rng() % 100000);
    }
  });
}

std::vector<std::string> makePrefixTable() {
  std::vector<std::string> names = {"*", "ASCII_LINE", "BLANK_LINE", "CI", "ER"};
  names.push_back("A_CARD");
  // The stem of each length is the first branch of the length before, which is what nests the
  // keys. Length 2 adds AB to AG, length 3 ABC to ABH, and length 12 ends with the stem
  // ABCDEFGHIJK and the branches L to Q.
  for (std::size_t length = 2; length <= 12; ++length) {
    const std::string stem = kPrefixLetters.substr(0, length - 1);
    for (char branch = kPrefixLetters[length - 1]; branch < kPrefixLetters[length - 1] + 6;
         ++branch)
      names.push_back(stem + branch + "_CARD");
  }
  // Names were pushed by length, which is not key order: AC went in before ABC.
  cardtag::sortByKey(names);
  return names;
}

void writePrefixDeck(std::mt19937& rng, long lines, const std::string& path) {
  writeLines(lines, path, [&](std::string& deck, long) {
    // Up to 12 letters, a line of n letters begins with n of the table's keys: `ABC` begins with
    // A, AB and ABC. Lines of 13 or 14 letters run past the longest.
    deck += kPrefixLetters.substr(0, 1 + rng() % 14);
    deck += ' ';
    deck += std::to_string(rng() % 1000);
  });
}

bool benchVariedDecks(const std::string& cardtag, const std::string& floor, const std::string& dir,
                      int rounds) {
  std::mt19937 rng(kVariedLines);
  const std::string varied = dir + "/varied";
  mkdir(varied.c_str(), 0755);
  const std::vector<std::string> big = makeTable(rng, 500);
  writeFile(varied + "/LEARN.FND", cardtag::definitionsFileFor(big));
  const std::size_t bytes = writeVariedDeck(rng, big, kVariedLines, varied + "/deck");

  bool expected = true;
  Measured floorBest, cardtagBest;
  std::vector<double> ratios;
  std::string where;
  {
    // The pin lives for the timed rounds only, so its description is copied to a string that
    // outlives it.
    const PinnedToTwo pin;
    where = pin.where();
    for (int round = 0; round < rounds; ++round) {  // interleaved, so drift hits all alike
      const Measured f = settledRun({floor, "deck", "floor.out", std::to_string(kVariedLines)},
                                    varied, "floor.out");
      // The argument is `out` but the file to remove is OUT.LRN, the name the command line makes
      // of it.
      const Measured t = settledRun({cardtag, "deck", "out"}, varied, "OUT.LRN");
      keepBest(floorBest, f, round);
      keepBest(cardtagBest, t, round);
      // A slow spell that covers both runs of a pair cancels out: 1.3 s over 1.0 s and 2.6 s over
      // 2.0 s both give 1.3.
      ratios.push_back(t.seconds / f.seconds);
      expected = expected && f.status == 0 && t.status == 0;
    }
  }
  std::printf(
      "\nvaried deck: %ld lines (%zu bytes), 500-entry table; %d rounds of a pair of runs (the"
      " floor's, then cardtag's), %s\n\n",
      kVariedLines, bytes, rounds, where.c_str());
  std::printf("  %-40s %9s %9s %9s\n", "", "wall", "median", "cpu");
  std::printf("  %-40s %7.3f s %7.3f s %7.3f s\n", "floor", floorBest.seconds, floorBest.median(),
              floorBest.cpuSeconds);
  std::printf("  %-40s %7.3f s %7.3f s %7.3f s\n", "cardtag", cardtagBest.seconds,
              cardtagBest.median(), cardtagBest.cpuSeconds);
  std::printf("  cardtag / floor: median of the pairs' wall ratios %.2f (target at most 1.3),"
              " best %.2f, cpu %.2f\n",
              median(ratios), cardtagBest.seconds / floorBest.seconds,
              cardtagBest.cpuSeconds / floorBest.cpuSeconds);
  unlink((varied + "/floor.out").c_str());
  if (!haveValgrind()) {
    std::printf("  instructions per line: valgrind is not installed\n");
    return expected;
  }
  std::printf("  instructions per line (callgrind, whole process): %.0f (target at most 150,"
              " stretch 140)\n",
              perLine(instructions({cardtag, "deck", "out"}, varied), kVariedLines));

  // The same kind of deck against tables of four sizes, each deck drawn
  // from its own table's keys.
  std::printf("\n  %ld varied lines, instructions per line (whole process), by table size:\n",
              kCountedLines);
  // Zero means no count yet: taken as a real minimum it would stay the smallest for good.
  double fewest = 0, most = 0;
  for (const int size : {1, 20, 100, 500}) {
    const std::string sized = dir + "/varied-" + std::to_string(size);
    mkdir(sized.c_str(), 0755);
    const std::vector<std::string> names = makeTable(rng, size);
    writeFile(sized + "/LEARN.FND", cardtag::definitionsFileFor(names));
    writeVariedDeck(rng, names, kCountedLines, sized + "/deck");
    const double count = perLine(instructions({cardtag, "deck", "out"}, sized), kCountedLines);
    fewest = fewest == 0 ? count : std::min(fewest, count);
    most = std::max(most, count);
    std::printf("    table of %3d (%3zu entries): %6.0f\n", size, names.size(), count);
  }
  std::printf("    most / fewest: %.2f (target within 10%%)\n", most / fewest);

  const std::string prefix = dir + "/prefix";
  mkdir(prefix.c_str(), 0755);
  writeFile(prefix + "/LEARN.FND", cardtag::definitionsFileFor(makePrefixTable()));
  writePrefixDeck(rng, kCountedLines, prefix + "/deck");
  // This run supplies the exit status, which the instruction count below does not give.
  const Measured p = settledRun({cardtag, "deck", "out"}, prefix, "OUT.LRN");
  expected = expected && p.status == 0;
  std::printf("\n  keys that are prefixes of each other, %ld lines: %.0f instructions per line"
              " (target at most 400)\n",
              kCountedLines, perLine(instructions({cardtag, "deck", "out"}, prefix), kCountedLines));
  if (!expected) std::printf("a varied-deck run ended with an unexpected status: void\n");
  return expected;
}

}  // namespace bench
