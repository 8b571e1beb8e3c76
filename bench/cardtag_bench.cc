// Measures cardtag against the floor the disk sets.
//
//   cardtag_bench CARDTAG WORKDIR
//
// Generates a deck of 1,000,000 mixed lines and card-type tables of 500 and
// 20 entries in WORKDIR, then prints lines per second for: reading the deck
// and writing as many 100-byte lines (the floor), cardtag itself with
// standard output on a file, and the plain ordered key scan and the indexed
// scan over the same lines.  Also prints cardtag's peak memory, and that for
// a deck that is a single line of 1 GB.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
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
#include "platform/fake_host.h"
#include "run/deck_reader.h"
#include "tabletool/table_tool.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kLines = 1'000'000;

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

std::string makeDeck(std::mt19937& rng, const std::vector<std::string>& names) {
  std::string deck;
  deck.reserve(kLines * 40);
  for (int i = 0; i < kLines; ++i) {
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
  }
  return deck;
}

void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

struct Measured {
  double seconds = 0;
  long peakKb = 0;
  int status = -1;
};

Measured runCardtag(const std::string& binary, const std::string& dir, const std::string& deck) {
  const auto start = Clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(125);
    const int out = open("/dev/null", O_WRONLY);
    dup2(out, STDOUT_FILENO);
    execl(binary.c_str(), binary.c_str(), deck.c_str(), "out", static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  return {seconds(start), usage.ru_maxrss, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

// Reading the deck and writing as many 100-byte lines: what any
// conversion of it must cost at least.
double diskFloor(const std::string& deckPath, const std::string& outPath) {
  const auto start = Clock::now();
  const int in = open(deckPath.c_str(), O_RDONLY);
  const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<char> block(64 * 1024), lines(655 * 100, 'x');
  while (read(in, block.data(), block.size()) > 0) {
  }
  for (long left = kLines * 100L; left > 0;) {
    const long n = std::min<long>(left, static_cast<long>(lines.size()));
    if (write(out, lines.data(), static_cast<std::size_t>(n)) != n) break;
    left -= n;
  }
  close(in);
  close(out);
  return seconds(start);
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
  for (bool more = true; more;) {
    cardtag::RawLine line;
    if (cardtag::readDeckLine(reader, line) != cardtag::kOk) break;
    scan(line, matches);
    total += matches.count;
    if (cardtag::deckHasMoreData(reader, more) != cardtag::kOk) break;
  }
  const double elapsed = seconds(start);
  if (total < 0) std::puts("");
  return elapsed;
}

// Instructions that cardtag executes on a deck, counted by callgrind: the
// same for the same binary and input whatever else the machine is doing.
// 0 when valgrind is not installed.
long long instructions(const std::string& binary, const std::string& dir, const std::string& deck) {
  const std::string command = "cd '" + dir +
                              "' && valgrind --tool=callgrind --callgrind-out-file=/dev/null '" +
                              binary + "' " + deck + " out 2>&1 >/dev/null";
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

void row(const char* what, double secs) {
  std::printf("  %-44s %8.3f s  %12.0f lines/s\n", what, secs, kLines / secs);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: cardtag_bench CARDTAG WORKDIR\n");
    return 2;
  }
  char resolved[4096];
  if (realpath(argv[1], resolved) == nullptr) {
    std::fprintf(stderr, "cardtag_bench: %s: not found\n", argv[1]);
    return 2;
  }
  const std::string binary = resolved, dir = argv[2];
  std::mt19937 rng(12345);
  const std::vector<std::string> big = makeTable(rng, 500), small = makeTable(rng, 20);
  // Each table gets a deck drawn from its own keys, so that both see the
  // same mix of outcomes and only the table's size differs.
  writeFile(dir + "/small-deck", makeDeck(rng, small));
  std::string deck = makeDeck(rng, big);
  writeFile(dir + "/deck", deck);
  const std::size_t deckBytes = deck.size();
  // cardtag's peak memory comes from wait4, which counts the forked copy of
  // this process too: keep this process small while cardtag runs.
  std::string().swap(deck);
  writeFile(dir + "/big.fnd", cardtag::definitionsFileFor(big));
  writeFile(dir + "/small.fnd", cardtag::definitionsFileFor(small));

  std::printf("deck: %d lines, %zu bytes\n", kLines, deckBytes);
  double floor = diskFloor(dir + "/deck", dir + "/floor.out");
  for (int round = 1; round < 5; ++round)
    floor = std::min(floor, diskFloor(dir + "/deck", dir + "/floor.out"));
  row("floor: read the deck, write 100-byte lines", floor);
  std::printf("  (best of five runs each)\n");

  Measured withBig, withSmall;
  for (int round = 0; round < 5; ++round) {  // the best of five
    writeFile(dir + "/LEARN.FND", cardtag::definitionsFileFor(big));
    const Measured b = runCardtag(binary, dir, "deck");
    writeFile(dir + "/LEARN.FND", cardtag::definitionsFileFor(small));
    const Measured s = runCardtag(binary, dir, "small-deck");
    if (round == 0 || b.seconds < withBig.seconds) withBig = b;
    if (round == 0 || s.seconds < withSmall.seconds) withSmall = s;
  }
  row("cardtag, 500-entry table", withBig.seconds);
  row("cardtag, 20-entry table", withSmall.seconds);

  {
    std::ofstream huge(dir + "/huge", std::ios::binary);
    const std::string block(1 << 20, 'A');
    for (int i = 0; i < 1024; ++i) huge << block;
  }
  writeFile(dir + "/LEARN.FND", cardtag::definitionsFileFor(big));
  const Measured huge = runCardtag(binary, dir, "huge");
  unlink((dir + "/huge").c_str());
  {
    std::ifstream in(dir + "/deck", std::ios::binary);
    deck.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  cardtag::CardTypeTable table;
  {
    cardtag::FakeFileSystem fs;
    fs.files["T"] = cardtag::definitionsFileFor(big);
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
  row("read + plain ordered scan, 500 entries", plain);
  row("read + indexed scan, 500 entries", indexed);

  if (std::system("command -v valgrind >/dev/null 2>&1") == 0) {
    writeFile(dir + "/LEARN.FND", cardtag::definitionsFileFor(big));
    const long long bigCount = instructions(binary, dir, "deck");
    writeFile(dir + "/LEARN.FND", cardtag::definitionsFileFor(small));
    const long long smallCount = instructions(binary, dir, "small-deck");
    std::printf("  instructions per line (callgrind): %.0f with 500 entries, %.0f with 20\n",
                static_cast<double>(bigCount) / kLines, static_cast<double>(smallCount) / kLines);
  }

  std::printf("\ncardtag / floor: %.2f (target at most 1.3)\n", withBig.seconds / floor);
  std::printf("20-entry / 500-entry time: %.2f (target 0.8 to 1.2)\n",
              withSmall.seconds / withBig.seconds);
  std::printf(
      "peak memory (an upper bound): %ld KB for the deck, %ld KB for one line of 1 GB"
      " (target under 8192 KB)\n",
      withBig.peakKb, huge.peakKb);
  std::printf("exit statuses: %d %d %d\n", withBig.status, withSmall.status, huge.status);
  return 0;
}
