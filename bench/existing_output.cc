/*
 * Times a conversion and the floor onto a fresh output and onto one that already holds 100 MB.
 * benchExistingOutput writes a table and a deck into a directory of its own, then makes four runs
 * a round through runOnto, which brings the output into the wanted state before the process
 * starts. Each run feeds a Measured for the printed times, and each round adds one existing-to-new
 * ratio per program. A nonzero status makes the result false, though the figures are still
 * printed.
 */
#include "existing_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <random>

#include "bench_support.h"
#include "cardtable/definitions_file.h"

namespace bench {

namespace {

constexpr long kLines = 1'000'000;
constexpr long long kOldBytes = kLines * 100;  // what the last run wrote

// The file as the last run left it: on disk, nothing of it dirty.
void leaveOldOutput(const std::string& path) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return;
  std::string block(1 << 20, ' ');
  for (std::size_t at = 99; at < block.size(); at += 100) block[at] = '\n';
  for (long long left = kOldBytes; left > 0;) {
    // 100,000,000 bytes go out as 95 full blocks of 1,048,576 and a last one of 385,280.
    const std::size_t n = left < static_cast<long long>(block.size())
                              ? static_cast<std::size_t>(left)
                              : block.size();
    if (write(fd, block.data(), n) != static_cast<ssize_t>(n)) break;
    left -= static_cast<long long>(n);
  }
  close(fd);
}

// Each run starts with its output as the case has it and nothing left
// dirty in the page cache by the run before.
Measured runOnto(const std::vector<std::string>& args, const std::string& dir,
                 const std::string& output, bool existing) {
  const std::string path = dir + "/" + output;
  unlink(path.c_str());
  if (existing) leaveOldOutput(path);
  // Must follow leaveOldOutput: otherwise the old output's 100 MB could still be on their way to
  // disk while the run is timed.
  sync();
  return runProcess(args, dir, Stdout::devNull);
}

void printRow(const char* what, const Measured& m) {
  std::printf("  %-40s %7.3f s %7.3f s %7.3f s\n", what, m.seconds, m.median(), m.cpuSeconds);
}

}  // namespace

bool benchExistingOutput(const std::string& cardtag, const std::string& floor,
                         const std::string& dir, const std::vector<std::string>& table,
                         int rounds) {
  const std::string here = dir + "/existing";
  mkdir(here.c_str(), 0755);
  // A fixed seed, so the same table gives the same deck each time, whatever the caller has drawn
  // before.
  std::mt19937 rng(kLines + 1);
  writeFile(here + "/LEARN.FND", cardtag::definitionsFileFor(table));
  const std::size_t bytes = writeDeck(rng, table, kLines, here + "/deck");

  // The names are relative because runProcess changes to the directory first; the program paths
  // must therefore hold from there too, as absolute ones do.
  const std::vector<std::string> floorArgs = {floor, "deck", "floor.out", std::to_string(kLines)};
  const std::vector<std::string> cardtagArgs = {cardtag, "deck", "out"};
  bool expected = true;
  Measured floorNew, floorOld, cardtagNew, cardtagOld;
  std::vector<double> floorRatios, cardtagRatios;
  std::string where;
  {
    // Child processes inherit the pinning; it ends with this block, before the printing.
    const PinnedToTwo pin;
    where = pin.where();
    for (int round = 0; round < rounds; ++round) {  // interleaved, so drift hits all alike
      const Measured fn = runOnto(floorArgs, here, "floor.out", false);
      const Measured fo = runOnto(floorArgs, here, "floor.out", true);
      const Measured tn = runOnto(cardtagArgs, here, "OUT.LRN", false);
      const Measured to = runOnto(cardtagArgs, here, "OUT.LRN", true);
      keepBest(floorNew, fn, round);
      keepBest(floorOld, fo, round);
      keepBest(cardtagNew, tn, round);
      keepBest(cardtagOld, to, round);
      // Dividing within a round lets a slowdown that hits both runs cancel out: 0.30 s over 0.25 s
      // gives 1.20, and so does 0.60 s over 0.50 s.
      floorRatios.push_back(fo.seconds / fn.seconds);
      cardtagRatios.push_back(to.seconds / tn.seconds);
      expected = expected && fn.status == 0 && fo.status == 0 && tn.status == 0 && to.status == 0;
    }
  }

  std::printf(
      "\nonto an existing output: %ld lines (%zu bytes), 500-entry table, onto a new output and"
      " onto one that holds %lld bytes; %d rounds of the four runs in turn, %s\n\n",
      kLines, bytes, kOldBytes, rounds, where.c_str());
  std::printf("  %-40s %9s %9s %9s\n", "", "wall", "median", "cpu");
  printRow("floor, new output", floorNew);
  printRow("floor, existing output", floorOld);
  printRow("cardtag, new output", cardtagNew);
  printRow("cardtag, existing output", cardtagOld);
  std::printf("  existing / new, median of the rounds' wall ratios: cardtag %.2f (target at most"
              " 1.15), the floor %.2f\n",
              median(cardtagRatios), median(floorRatios));
  // The last round leaves both outputs behind; the deck and the table stay in the directory.
  unlink((here + "/floor.out").c_str());
  unlink((here + "/OUT.LRN").c_str());
  if (!expected) std::printf("a run onto an existing output ended with an unexpected status: void\n");
  return expected;
}

}  // namespace bench
