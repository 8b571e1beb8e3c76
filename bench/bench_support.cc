#include "bench_support.h"

#include <fcntl.h>
#include <sched.h>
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

#include "tabletool/build_table.h"

namespace bench {

namespace {

using Clock = std::chrono::steady_clock;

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

}  // namespace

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
  return writeLines(lines, path, [&](std::string& deck, long i) {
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
  });
}

void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

double Measured::median() const { return walls.empty() ? seconds : bench::median(walls); }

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
  const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  if (pty.master >= 0) close(pty.master);
  const double cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                     static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  return {elapsed, cpu, usage.ru_maxrss, WIFEXITED(status) ? WEXITSTATUS(status) : -1, {}, {}};
}

// The best (shortest) wall time of several runs, keeping its other figures,
// and every run's wall time.
void keepBest(Measured& best, const Measured& run, int round) {
  std::vector<double> walls = std::move(best.walls);
  std::vector<long> peaks = std::move(best.peaks);
  walls.push_back(run.seconds);
  peaks.push_back(run.peakKb);
  if (round == 0 || run.seconds < best.seconds) best = run;
  best.walls = std::move(walls);
  best.peaks = std::move(peaks);
}

long Measured::medianPeakKb() const {
  std::vector<long> sorted = peaks.empty() ? std::vector<long>{peakKb} : peaks;
  std::sort(sorted.begin(), sorted.end());
  return sorted[sorted.size() / 2];
}

long Measured::leastPeakKb() const {
  return peaks.empty() ? peakKb : *std::min_element(peaks.begin(), peaks.end());
}

long Measured::mostPeakKb() const {
  return peaks.empty() ? peakKb : *std::max_element(peaks.begin(), peaks.end());
}

PinnedToTwo::PinnedToTwo() {
  cpu_set_t before;
  if (sched_getaffinity(0, sizeof before, &before) != 0) return;
  before_.assign(reinterpret_cast<const unsigned char*>(&before),
                 reinterpret_cast<const unsigned char*>(&before) + sizeof before);
  std::vector<int> chosen;
  if (const char* named = std::getenv("CARDTAG_BENCH_CPUS"); named != nullptr) {
    int a = -1, b = -1;
    if (std::sscanf(named, "%d,%d", &a, &b) == 2) chosen = {a, b};
  } else {
    for (int cpu = CPU_SETSIZE - 1; cpu >= 0 && chosen.size() < 2; --cpu) {
      if (CPU_ISSET(cpu, &before)) chosen.insert(chosen.begin(), cpu);
    }
  }
  if (chosen.size() != 2) return;
  cpu_set_t two;
  CPU_ZERO(&two);
  for (const int cpu : chosen) {
    if (cpu < 0 || cpu >= CPU_SETSIZE) return;
    CPU_SET(cpu, &two);
  }
  pinned_ = sched_setaffinity(0, sizeof two, &two) == 0;
  which_ = std::to_string(chosen[0]) + " and " + std::to_string(chosen[1]);
}

PinnedToTwo::~PinnedToTwo() {
  if (pinned_) sched_setaffinity(0, before_.size(), reinterpret_cast<cpu_set_t*>(before_.data()));
}

std::string PinnedToTwo::where() const {
  return pinned_ ? "on processors " + which_ : "not pinned (no two processors to pin to)";
}

bool haveValgrind() { return std::system("command -v valgrind >/dev/null 2>&1") == 0; }

long long instructions(const std::vector<std::string>& args, const std::string& dir) {
  std::string command = "cd '" + dir +
                        "' && valgrind --tool=callgrind --callgrind-out-file=/dev/null --log-fd=3";
  for (const std::string& a : args) command += " '" + a + "'";
  command += " 3>&1 >/dev/null 2>&1 </dev/null";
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

}  // namespace bench
