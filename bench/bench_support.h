// What the bench's parts share: the generated tables and decks, a process
// started the same way for every case, and callgrind's count of its
// instructions.
#pragma once

#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace bench {

// `size` names in key order: the special ones and random keys.
std::vector<std::string> makeTable(std::mt19937& rng, int size);

// A deck of `lines` lines of the bench's mix, drawn from the table's keys;
// returns its size in bytes.
std::size_t writeDeck(std::mt19937& rng, const std::vector<std::string>& names, long lines,
                      const std::string& path);

void writeFile(const std::string& path, const std::string& bytes);

// Writes `lines` lines to `path`, `line(deck, i)` appending line i's text
// and CR LF following; returns the size in bytes.  Written in pieces, so
// that a deck of any size costs little memory here.
template <typename Line>
std::size_t writeLines(long lines, const std::string& path, Line line) {
  std::ofstream out(path, std::ios::binary);
  std::string deck;
  std::size_t total = 0;
  for (long i = 0; i < lines; ++i) {
    line(deck, i);
    deck += "\r\n";
    if (deck.size() > (1 << 20) || i + 1 == lines) {
      out << deck;
      total += deck.size();
      deck.clear();
    }
  }
  return total;
}

struct Measured {
  double seconds = 0;
  double cpuSeconds = 0;  // user and system
  long peakKb = 0;
  int status = -1;
  std::vector<double> walls;  // of every round, for the median
  // The peak memory of every round: the kernel counts a thread's pages in
  // steps of up to 64 before it adds them to the process's, so the peak of
  // the same run moves by some 250 KB from one run to the next.
  std::vector<long> peaks;

  double median() const;
  long medianPeakKb() const;
  long leastPeakKb() const;
  long mostPeakKb() const;
};

// The best (shortest) wall time of several runs, keeping its other figures,
// and every run's wall time and peak memory.
void keepBest(Measured& best, const Measured& run, int round);

double median(std::vector<double> values);

enum class Stdout { devNull, terminal };

// Runs a program in `dir`, its standard input /dev/null and its standard
// output /dev/null or a terminal (a pty, 80x25, read as it comes); standard
// error goes to /dev/null.
Measured runProcess(const std::vector<std::string>& args, const std::string& dir, Stdout screen);

// While it lives, this process and the processes it starts run on two
// processors only, the last two it may run on (or, when the environment
// names them, CARDTAG_BENCH_CPUS="a,b"): the conversion's thread and its
// writer's each have one, the same in every run, as on a quiet machine.
class PinnedToTwo {
 public:
  PinnedToTwo();
  ~PinnedToTwo();
  PinnedToTwo(const PinnedToTwo&) = delete;
  PinnedToTwo& operator=(const PinnedToTwo&) = delete;

  bool pinned() const { return pinned_; }
  // "on processors 13 and 14", or why not.
  std::string where() const;

 private:
  bool pinned_ = false;
  std::string which_;
  std::vector<unsigned char> before_;  // the cpu_set_t it had
};

// Whether valgrind is installed.
bool haveValgrind();

// Instructions that the program executes, counted by callgrind from the
// process's first instruction to its last: the same for the same binary
// and input whatever else the machine is doing.  0 when it cannot be run.
long long instructions(const std::vector<std::string>& args, const std::string& dir);

}  // namespace bench
