// Measures cardtag against the floor the disk sets.
//
//   cardtag_bench CARDTAG DISK_FLOOR WORKDIR
//
// Generates decks of 1,000,000 and 10,000,000 mixed lines, card-type tables
// of 500 and 20 entries and a deck that is a single line of 1 GB in
// WORKDIR.  Then runs, as processes started the same way, the floor (the C
// loop of bench/disk_floor.c: the deck read and 100 bytes a line written,
// in 1 MiB blocks) and cardtag with either table, with its screen on
// /dev/null and on a terminal (a pty), and prints wall and CPU times side
// by side, best of five; then the plain ordered and the indexed key scans
// over the same lines, instructions per line counted by callgrind (when
// valgrind is installed), and peak memory.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "cardtable/definitions_file.h"
#include "convert/classifier.h"
#include "convert/key_scan.h"
#include "fakes/fake_host.h"
#include "run/deck_reader.h"
#include "tabletool/build_table.h"
#include "tabletool/table_tool.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr long kLines = 1'000'000;
constexpr long kManyLines = 10'000'000;
constexpr int kRounds = 11;

double seconds(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

std::vector<std::string> makeTable(std::mt19937& rng, int size) {
  std::vector<std::string> names = {"*", "*FIX", "*FREE", "ASCII_LINE", "BLANK_LINE", "CI", "ER"};
  const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  while (static_cast<int>(names.size()) < size) {
    std::string key(2 + rng() % 4, 'A');
    for (char& c : key) c = letters[rng() % letters.size()];
    names.push_back(key + "_CARD");
  }
  cardtag::sortByKey(names);
  return names;
}

// The mix: 60% keyed cards, 10% blank, 10% unknown, 8% CI, 2% format
// switches, 5% comments, 5% lines of 200 characters.  Written in pieces,
// so that a deck of any size costs little memory here.
std::size_t writeDeck(std::mt19937& rng, const std::vector<std::string>& names, long lines,
                      const std::string& path) {
  std::ofstream out(path, std::ios::binary);
  std::string deck;
  std::size_t total = 0;
  for (long i = 0; i < lines; ++i) {
    const unsigned pick = rng() % 100;
    if (pick < 60) {
      const std::string& name = names[rng() % names.size()];
      deck += name.substr(0, name.find('_'));
      deck += " 12 34 56 FIELD VALUES";
    } else if (pick < 70) {
      deck += "";
    } else if (pick < 80) {
      deck += "zz no such card " + std::to_string(i);
    } else if (pick < 88) {
      deck += "CI 1 2 3 4 5";
    } else if (pick < 90) {
      deck += pick % 2 ? "*FREE" : "*FIX";
    } else if (pick < 95) {
      deck += "* comment card";
    } else {
      deck += std::string(200, 'L');
    }
    deck += "\r\n";
    if (deck.size() > (1 << 20) || i + 1 == lines) {
      out << deck;
      total += deck.size();
      deck.clear();
    }
  }
  return total;
}

void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

struct Measured {
  double seconds = 0;
  double cpuSeconds = 0;  // user and system
  long peakKb = 0;
  int status = -1;
  std::vector<double> walls;  // of every round, for the median

  double median() const {
    std::vector<double> sorted = walls;
    std::sort(sorted.begin(), sorted.end());
    return sorted.empty() ? seconds : sorted[sorted.size() / 2];
  }
};

enum class Stdout { devNull, terminal };

// A pty whose other end the child gets as its standard output, 80x25.
struct Pty {
  int master = -1;
  std::string slaveName;
};

Pty openPty() {
  Pty pty;
  pty.master = posix_openpt(O_RDWR | O_NOCTTY);
  if (pty.master < 0 || grantpt(pty.master) != 0 || unlockpt(pty.master) != 0) return {};
  pty.slaveName = ptsname(pty.master);
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  ioctl(pty.master, TIOCSWINSZ, &size);
  return pty;
}

// Runs a program in `dir`, its standard input /dev/null and its standard
// output /dev/null or a terminal; a terminal's output is read as it comes.
Measured runProcess(const std::vector<std::string>& args, const std::string& dir, Stdout screen) {
  const Pty pty = screen == Stdout::terminal ? openPty() : Pty{};
  if (screen == Stdout::terminal && pty.master < 0) return {};
  // Opened before the fork, so that the pty has its other end open from
  // the start to the child's end.
  const int slave =
      screen == Stdout::terminal ? open(pty.slaveName.c_str(), O_RDWR | O_NOCTTY) : -1;
  const auto start = Clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(125);
    const int in = open("/dev/null", O_RDONLY);
    dup2(in, STDIN_FILENO);
    const int out = open("/dev/null", O_WRONLY);
    dup2(out, STDERR_FILENO);  // the deck's warnings, one line each
    if (screen == Stdout::terminal) {
      setsid();
      ioctl(slave, TIOCSCTTY, 0);
      dup2(slave, STDOUT_FILENO);
      close(slave);
      // cardtag draws live only for a TERM that can draw.
      setenv("TERM", "xterm", 1);
    } else {
      dup2(out, STDOUT_FILENO);
    }
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (screen == Stdout::terminal) {
    // Taken as it comes; the read fails once the child, the only holder of
    // the other end, has ended.
    close(slave);
    char buffer[65536];
    while (read(pty.master, buffer, sizeof buffer) > 0) {
    }
  }
  wait4(pid, &status, 0, &usage);
  const double elapsed = seconds(start);
  if (pty.master >= 0) close(pty.master);
  const double cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                     static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  return {elapsed, cpu, usage.ru_maxrss, WIFEXITED(status) ? WEXITSTATUS(status) : -1, {}};
}

// The best (shortest) wall time of several runs, keeping its other figures,
// and every run's wall time.
void keepBest(Measured& best, const Measured& run, int round) {
  std::vector<double> walls = std::move(best.walls);
  walls.push_back(run.seconds);
  if (round == 0 || run.seconds < best.seconds) best = run;
  best.walls = std::move(walls);
}

template <typename Scan>
double scanDeck(const std::string& deck, std::size_t keep, Scan scan) {
  cardtag::FakeFileSystem fs;
  fs.files["DECK"] = deck;
  std::unique_ptr<cardtag::InputFile> file;
  (void)fs.openInput("DECK", file);
  cardtag::DeckReader reader(*file, keep);
  cardtag::MatchList matches;
  long total = 0;
  const auto start = Clock::now();
  for (;;) {
    cardtag::RawLine line;
    if (cardtag::readDeckLine(reader, line) != cardtag::DeckRead::line) break;
    scan(line, matches);
    total += matches.count;
  }
  const double elapsed = seconds(start);
  if (total < 0) std::puts("");
  return elapsed;
}

// Instructions that cardtag executes on a deck, counted by callgrind: the
// same for the same binary and input whatever else the machine is doing.
// 0 when valgrind is not installed.
long long instructions(const std::string& binary, const std::string& dir, const std::string& deck) {
  const std::string command =
      "cd '" + dir + "' && valgrind --tool=callgrind --callgrind-out-file=/dev/null --log-fd=3 '" +
      binary + "' " + deck + " out 3>&1 >/dev/null 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return 0;
  long long count = 0;
  char line[512];
  while (std::fgets(line, sizeof line, pipe) != nullptr) {
    const char* collected = std::strstr(line, "Collected : ");
    if (collected != nullptr) count = std::atoll(collected + 12);
  }
  pclose(pipe);
  return count;
}

void row(const char* what, const Measured& m, long lines) {
  std::printf("  %-40s %7.3f s %7.3f s %7.3f s %9.1f ns %6.2f M/s  exit %d\n", what, m.seconds,
              m.median(), m.cpuSeconds, m.seconds / static_cast<double>(lines) * 1e9,
              static_cast<double>(lines) / m.seconds / 1e6, m.status);
}

void scanRow(const char* what, double secs) {
  std::printf("  %-40s %7.3f s %21.1f ns %6.2f M/s\n", what, secs,
              secs / static_cast<double>(kLines) * 1e9, static_cast<double>(kLines) / secs / 1e6);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: cardtag_bench CARDTAG DISK_FLOOR WORKDIR\n");
    return 2;
  }
  char binaryPath[4096], floorPath[4096];
  if (realpath(argv[1], binaryPath) == nullptr || realpath(argv[2], floorPath) == nullptr) {
    std::fprintf(stderr, "cardtag_bench: %s or %s: not found\n", argv[1], argv[2]);
    return 2;
  }
  const std::string binary = binaryPath, floorBinary = floorPath, dir = argv[3];
  std::mt19937 rng(12345);
  const std::vector<std::string> big = makeTable(rng, 500), small = makeTable(rng, 20);
  // Each table gets a deck drawn from its own keys, so that both see the
  // same mix of outcomes and only the table's size differs.
  const std::size_t smallBytes = writeDeck(rng, small, kLines, dir + "/small-deck");
  const std::size_t deckBytes = writeDeck(rng, big, kLines, dir + "/deck");
  const std::size_t manyBytes = writeDeck(rng, big, kManyLines, dir + "/many-deck");
  writeFile(dir + "/big.fnd", cardtag::definitionsFileFor(big));
  writeFile(dir + "/small.fnd", cardtag::definitionsFileFor(small));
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
    writeFile(dir + "/LEARN.FND", table);
    settle("OUT.LRN");
    return runProcess({binary, deck, "out"}, dir, screen);
  };
  Measured floor, withBig, withSmall, onTerminal;
  for (int round = 0; round < kRounds; ++round) {  // interleaved, so drift hits all alike
    keepBest(floor, floorRun("deck", kLines), round);
    keepBest(withBig, cardtagRun(bigTable, "deck", Stdout::devNull), round);
    keepBest(withSmall, cardtagRun(smallTable, "small-deck", Stdout::devNull), round);
    keepBest(onTerminal, cardtagRun(bigTable, "deck", Stdout::terminal), round);
  }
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
  const Measured huge = cardtagRun(bigTable, "huge", Stdout::devNull);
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
  if (std::system("command -v valgrind >/dev/null 2>&1") == 0) {
    writeFile(dir + "/LEARN.FND", bigTable);
    bigCount = instructions(binary, dir, "deck");
    writeFile(dir + "/LEARN.FND", smallTable);
    smallCount = instructions(binary, dir, "small-deck");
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
        " with 20 (target at most 250)\n",
        static_cast<double>(bigCount) / kLines, static_cast<double>(smallCount) / kLines);
  } else {
    std::printf("instructions per line: valgrind is not installed\n");
  }
  std::printf(
      "peak memory (an upper bound): %ld KB for the deck, %ld KB for one line of 1 GB"
      " (target under 8192 KB); exit %d\n",
      withBig.peakKb, huge.peakKb, huge.status);
  const bool allConverted = floor.status == 0 && withBig.status == 0 && withSmall.status == 0 &&
                            onTerminal.status == 0 && many.status == 0 && huge.status == 0;
  if (!allConverted) std::printf("a run did not end with status 0: the figures are void\n");
  return allConverted ? 0 : 1;
}
