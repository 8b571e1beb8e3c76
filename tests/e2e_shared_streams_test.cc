// End-to-end: the run shares its standard streams and a piped output with
// other processes, and none of them can cost the .LRN or hold up a stop: a
// reader that goes away, one that never reads, one that reads slowly.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "cardtable/definitions_file.h"
#include "e2e_support.h"
#include "host/diagnostic_sink.h"
#include "hostparts/write_behind.h"
#include "run/diagnostics.h"

namespace cardtag::e2e {
namespace {

#ifdef CARDTAG_SANITIZE
constexpr long long kHangBoundMs = 5'000;
constexpr long long kStopBoundMs = 500;
#else
constexpr long long kHangBoundMs = 1'000;
// What a stop promises where the host has nothing to wait for.
constexpr long long kStopBoundMs = 100;
#endif

using Clock = std::chrono::steady_clock;

long long msSince(Clock::time_point t) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count();
}

void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Whether a pipe (either end) holds nothing.
bool pipeEmpty(int fd) {
  int held = 0;
  return ioctl(fd, FIONREAD, &held) == 0 && held == 0;
}

// Every other card warns, so standard error has as much to take as the
// output.
std::string deckOf(int lines) {
  std::string deck;
  for (int i = 0; i < lines; ++i)
    deck += (i % 2 == 0 ? "ZZ " : "CI ") + std::to_string(i) + "\r\n";
  return deck;
}

// Reads a descriptor to its end on a thread of its own, `pace` between
// reads of at most `piece` bytes; `closeAfter` bytes, when not 0, and it
// closes instead; `holdAfter` bytes, when not 0, and it reads nothing more
// until released (release(), which may come first: then it never holds).
class Reader {
 public:
  Reader(int fd, std::size_t piece = 65536, int paceMs = 0, std::size_t closeAfter = 0,
         std::size_t holdAfter = 0)
      : fd_(fd), thread_([=, this] {
          std::string block(piece, '\0');
          for (;;) {
            while (state_ == State::held) sleepMs(1);
            const ssize_t n = ::read(fd, block.data(), piece);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            got_.append(block.data(), static_cast<std::size_t>(n));
            if (closeAfter > 0 && got_.size() >= closeAfter) break;
            if (holdAfter > 0 && got_.size() >= holdAfter) {
              State reading = State::reading;
              state_.compare_exchange_strong(reading, State::held);
            }
            if (paceMs > 0) sleepMs(paceMs);
          }
          done_ = true;
          ::close(fd);
        }) {}
  // Never left held: a test that ends early still reads to the end.
  ~Reader() {
    release();
    join();
  }
  const std::string& join() {
    if (thread_.joinable()) thread_.join();
    return got_;
  }
  bool done() const { return done_; }
  void release() { state_ = State::released; }
  // Whether the pipe it reads is full; false once it has stopped reading.
  bool pipeIsFull() const { return !done_ && pipeFull(fd_); }

 private:
  int fd_;
  std::string got_;
  std::atomic<bool> done_{false};
  enum class State { reading, held, released };
  std::atomic<State> state_{State::reading};
  std::thread thread_;
};

enum class Streams {
  stderrClosed,
  stdoutClosed,
  stderrStalled,
  outputReaderCloses,
  outputReadSlowly,
  // The output's reader takes one byte and closes, and standard output is
  // a full pipe nobody reads: the run fails, then waits to write its
  // screen until the signal.
  outputFailsStdoutFull,
};

const char* nameOf(Streams s) {
  switch (s) {
    case Streams::stderrClosed:
      return "standard error closed early";
    case Streams::stdoutClosed:
      return "standard output closed early";
    case Streams::stderrStalled:
      return "standard error stalled";
    case Streams::outputReaderCloses:
      return "output FIFO whose reader closes";
    case Streams::outputReadSlowly:
      return "output FIFO read slowly";
    case Streams::outputFailsStdoutFull:
      return "output FIFO whose reader takes a byte, standard output full";
  }
  return "";
}

// Fills a pipe until it takes no more, leaving it blocking.
void fill(int fd) {
  const int flags = fcntl(fd, F_GETFL);
  ASSERT_EQ(fcntl(fd, F_SETFL, flags | O_NONBLOCK), 0);
  const std::string block(4096, 'x');
  while (::write(fd, block.data(), block.size()) > 0) {
  }
  ASSERT_EQ(errno, EAGAIN);
  ASSERT_EQ(fcntl(fd, F_SETFL, flags), 0);
}

struct Outcome {
  int status = -1;
  std::string screen, errors, lrn;
  long long stopMs = -1;     // from the signal to the end
  bool failedFirst = false;  // the output's reader had gone before the signal
};

// One run of `deck` as the case sets its streams up.  The deck comes
// through a pipe that stays open until the run ends when a signal is to
// stop it, so that the signal always finds the run going.
Outcome runCase(Streams setup, const std::string& deck, int signal) {
  Sandbox box;
  box.write("LEARN.FND", definitionsFileFor(kSmallTableNames));
  EXPECT_EQ(mkfifo(box.path("deck").c_str(), 0600), 0);
  const bool stdoutFull = setup == Streams::outputFailsStdoutFull;
  const bool fifoOutput = setup == Streams::outputReaderCloses ||
                          setup == Streams::outputReadSlowly || stdoutFull;
  if (fifoOutput) {
    EXPECT_EQ(mkfifo(box.path("OUT.LRN").c_str(), 0600), 0);
  }
  int out[2], err[2];
  // Only the run's own copies may keep a pipe open.
  EXPECT_EQ(pipe2(out, O_CLOEXEC), 0);
  EXPECT_EQ(pipe2(err, O_CLOEXEC), 0);
  if (setup == Streams::stdoutClosed) ::close(out[0]);
  if (setup == Streams::stderrClosed) ::close(err[0]);
  if (stdoutFull) fill(out[1]);
  Options options;
  options.stdoutFd = out[1];
  options.stderrFd = err[1];
  Running running = startCardtag(box, {"deck", "out"}, options);
  ::close(out[1]);
  ::close(err[1]);

  std::atomic<bool> fed{false};
  std::atomic<int> deckFd{-1};
  std::thread feeder([&] {
    std::string failure;
    const int fd = openFifoEnd(box.path("deck"), O_WRONLY, running.pid, failure);
    EXPECT_GE(fd, 0) << failure;
    deckFd = fd;
    for (std::size_t at = 0; fd >= 0 && at < deck.size();) {
      const ssize_t n = ::write(fd, deck.data() + at, deck.size() - at);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;  // the run has stopped reading
      at += static_cast<std::size_t>(n);
    }
    fed = true;
    // Held open while the run goes on, when a signal is to end it (unless
    // the run is to fail first: its output's reader goes away).
    while (signal != 0 && !stdoutFull && !hasEnded(running.pid)) sleepMs(2);
    deckFd = -1;
    if (fd >= 0) ::close(fd);
  });
  std::unique_ptr<Reader> screen, errors, lrn;
  if (setup != Streams::stdoutClosed && !stdoutFull) screen = std::make_unique<Reader>(out[0]);
  if (setup != Streams::stderrClosed && setup != Streams::stderrStalled)
    errors = std::make_unique<Reader>(err[0]);
  if (fifoOutput) {
    std::string failure;
    const int fd = openFifoEnd(box.path("OUT.LRN"), O_RDONLY, running.pid, failure);
    EXPECT_GE(fd, 0) << failure;
    if (setup == Streams::outputReaderCloses) {
      lrn = std::make_unique<Reader>(fd, 10'000, 0, 10'000);
    } else if (stdoutFull) {
      lrn = std::make_unique<Reader>(fd, 1, 0, 1);
    } else {
      // Slowly while a stop may come (more often than the writer's looks
      // at the stop), else only slowly enough to show it.
      lrn = std::make_unique<Reader>(fd, signal != 0 ? 4096 : 65536, signal != 0 ? 20 : 2);
    }
  }

  Outcome o;
  if (stdoutFull) {
    // The reader has gone, and the run has closed the output that failed:
    // it is on to its screen, which standard output cannot take.
    const auto fifo = std::filesystem::canonical(box.path("OUT.LRN"));
    EXPECT_TRUE(waitFor([&] { return lrn->done() && !holdsOpen(running.pid, fifo); }));
    siginfo_t ended{};
    EXPECT_EQ(waitid(P_PID, static_cast<id_t>(running.pid), &ended, WEXITED | WNOHANG | WNOWAIT), 0);
    EXPECT_EQ(ended.si_pid, 0) << "the run ended before the signal";
    o.failedFirst = true;
  } else if (signal != 0) {
    // The signal finds the run going on and waiting: for more of the deck,
    // all it had taken, or for an output that takes nothing more now, with
    // every line it wrote to a standard error that is read taken (twice
    // in a row, 10 ms apart); or on a standard error that nobody reads; or
    // the run has failed and ended.
    int looks = 0;
    EXPECT_TRUE(waitFor([&] {
      if (hasEnded(running.pid)) return true;
      if (setup == Streams::stderrStalled && pipeFull(err[0])) return true;
      const int deckNow = deckFd;
      const bool waits = (fed && deckNow >= 0 && pipeEmpty(deckNow)) || (lrn && lrn->pipeIsFull());
      const bool errorsTaken = setup == Streams::stderrClosed ||
                               setup == Streams::stderrStalled || pipeEmpty(err[0]);
      looks = waits && errorsTaken && mainThreadSleeps(running.pid) ? looks + 1 : 0;
      return looks == 2;
    }, 10))
        << "the run never settled";
    o.failedFirst = setup == Streams::outputReaderCloses && lrn->done();
    // The write that meets the reader's close fails the run, which closes
    // its output.
    if (o.failedFirst) {
      const auto fifo = std::filesystem::canonical(box.path("OUT.LRN"));
      EXPECT_TRUE(waitFor([&] { return !holdsOpen(running.pid, fifo); }, 10));
    }
  } else if (setup == Streams::stderrStalled) {
    // Stalled until the run waits on it (or, with fewer lines than the pipe
    // holds, has ended), then read.
    EXPECT_TRUE(waitFor([&] { return pipeFull(err[0]) || hasEnded(running.pid); }, 10));
    errors = std::make_unique<Reader>(err[0]);
  }
  const auto sent = Clock::now();
  if (signal != 0) kill(running.pid, signal);
  int status = 0;
  for (;;) {
    const pid_t w = waitpid(running.pid, &status, WNOHANG);
    if (w == running.pid) break;
    if (msSince(sent) > 5000) kill(running.pid, SIGKILL);  // a hang fails, never blocks
    sleepMs(1);
  }
  if (signal != 0) o.stopMs = msSince(sent);
  if (stdoutFull) ::close(out[0]);
  // A stalled standard error is read only once the run has ended.
  if (!errors && setup == Streams::stderrStalled) errors = std::make_unique<Reader>(err[0]);
  o.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  feeder.join();
  if (screen) o.screen = screen->join();
  if (errors) o.errors = errors->join();
  o.lrn = fifoOutput ? lrn->join() : box.read("OUT.LRN");
  return o;
}

// What the same deck gives when nothing stands in the run's way.
Result referenceRun(const std::string& deck) {
  Sandbox box;
  box.write("LEARN.FND", definitionsFileFor(kSmallTableNames));
  box.write("deck", deck);
  Result r = runCardtag(box, {"deck", "out"});
  r.screen = box.read("OUT.LRN");  // the output, compared below
  return r;
}

bool endsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

TEST(SharedStreams, NoReaderCostsTheOutputOrHoldsUpAStop) {
  SKIP_UNDER_WINE("signals and named pipes");
  // The test writes into pipes whose readers go away, too.
  const auto before = ::signal(SIGPIPE, SIG_IGN);
  for (const int lines : {2'000, 60'000}) {
    const std::string deck = deckOf(lines);
    const Result full = referenceRun(deck);
    ASSERT_EQ(full.status, 0);
    ASSERT_EQ(full.screen.size(), lines * 100u);
    for (const Streams setup : {Streams::stderrClosed, Streams::stdoutClosed, Streams::stderrStalled,
                                Streams::outputReaderCloses, Streams::outputReadSlowly,
                                Streams::outputFailsStdoutFull}) {
      // A run that cannot write its screen ends only by a signal.
      const std::vector<int> signals = setup == Streams::outputFailsStdoutFull
                                           ? std::vector<int>{SIGINT, SIGTERM, SIGHUP}
                                           : std::vector<int>{0, SIGINT, SIGTERM};
      for (const int signal : signals) {
        const std::string label = std::string(nameOf(setup)) + ", " + std::to_string(lines) +
                                  " lines, signal " + std::to_string(signal);
        const Outcome o = runCase(setup, deck, signal);
        // The failure came first: its status and its line stand, whatever
        // the stop after it.
        const bool readerGone = (setup == Streams::outputReaderCloses && (signal == 0 || o.failedFirst)) ||
                                setup == Streams::outputFailsStdoutFull;
        const bool closedStream = setup == Streams::stderrClosed || setup == Streams::stdoutClosed;
        int wanted = signal == 0 ? (closedStream ? 141 : 0) : 128 + signal;
        if (readerGone) wanted = 1;
        EXPECT_EQ(o.status, wanted) << label << "\n" << o.errors;
        if (o.stopMs >= 0) {
          std::printf("%s: ended %lld ms after the signal\n", label.c_str(), o.stopMs);
          // The program promises a tenth of a second; this bound is for a
          // hang, with room for a loaded machine (and more under a sanitizer,
          // which slows every memory access of the program).
          EXPECT_LT(o.stopMs, kHangBoundMs) << label;
        }
        // What reached the output is whole lines, a prefix of the full
        // run's, and all of it where nothing stopped the run.
        EXPECT_EQ(o.lrn, full.screen.substr(0, o.lrn.size())) << label;
        if (!readerGone) {
          EXPECT_EQ(o.lrn.size() % 100, 0u) << label;
          EXPECT_TRUE(signal != 0 || o.lrn.size() == full.screen.size()) << label;
        }
        // Standard error where it can take lines: all of them when nothing
        // stopped the run, else whole lines of them and the stop's own.
        if (setup == Streams::stderrClosed) continue;
        if (readerGone) {
          EXPECT_TRUE(endsWith(o.errors, "cardtag: OUT.LRN: the reader closed the pipe\n"))
              << label << "\n" << o.errors;
          EXPECT_EQ(o.errors.find("cardtag: stopped by"), std::string::npos) << label << "\n" << o.errors;
        } else if (signal == 0) {
          EXPECT_EQ(o.errors, full.errors) << label;
        } else {
          // Whole lines of the full run's, then the stop's own line, which a
          // standard error still full at the stop may not take.
          const std::string stop = interruptedDiagnostic("SIG" + std::string(sigabbrev_np(signal))) + "\n";
          const bool stopTold = endsWith(o.errors, stop);
          EXPECT_TRUE(stopTold || setup == Streams::stderrStalled) << label << "\n" << o.errors;
          const std::string warnings =
              o.errors.substr(0, o.errors.size() - (stopTold ? stop.size() : 0));
          EXPECT_TRUE(warnings.empty() || warnings.back() == '\n') << label;
          EXPECT_EQ(warnings, full.errors.substr(0, warnings.size())) << label;
        }
        if (setup != Streams::stdoutClosed && signal != 0 && !readerGone) {
          EXPECT_NE(o.screen.find("*Break*"), std::string::npos) << label << "\n" << o.screen;
        }
      }
    }
  }
  ::signal(SIGPIPE, before);
}

// A standard stream whose reader went away before the run began, on both
// hosts: the run goes to its own end and every other line still goes out.
// Only a run that would end 0 tells of it, and only on POSIX (141): Windows
// has no signal for a closed pipe, and its run's status stands.
TEST(SharedStreams, AClosedStandardStreamChangesOnlyAStatusOf0) {
  const auto before = ::signal(SIGPIPE, SIG_IGN);
  const std::string deck = deckOf(2'000);
  const Result full = referenceRun(deck);
  ASSERT_EQ(full.status, 0);
  struct Case {
    const char* label;
    const char* deck;
    int status;  // the run's own status
  } cases[] = {{"converted", "deck", 0}, {"the deck is not there", "nothere.dck", 1}};
  for (const Case& c : cases) {
    for (const bool closeStdout : {true, false}) {
      const std::string label =
          std::string(c.label) + (closeStdout ? ", standard output" : ", standard error") +
          " closed";
      Sandbox box;
      box.write("LEARN.FND", definitionsFileFor(kSmallTableNames));
      box.write("deck", deck);
      int closed[2];
      ASSERT_EQ(pipe2(closed, O_CLOEXEC), 0);
      ::close(closed[0]);
      Options options;
      (closeStdout ? options.stdoutFd : options.stderrFd) = closed[1];
      Running running = startCardtag(box, {c.deck, "out"}, options);
      ::close(closed[1]);
      const Result r = finish(running);
      const int wanted = c.status == 0 && !kUnderWine ? 141 : c.status;
      EXPECT_EQ(r.status, wanted) << label << "\n" << r.errors;
      EXPECT_TRUE(c.status != 0 || box.read("OUT.LRN") == full.screen) << label;
      if (!closeStdout) continue;
      if (c.status == 0) {
        EXPECT_EQ(r.errors, full.errors) << label;
      } else {
        EXPECT_TRUE(endsWith(r.errors, "nothere.dck: not found\n")) << label << "\n" << r.errors;
      }
    }
  }
  ::signal(SIGPIPE, before);
}

// A standard error that another process made non-blocking (the open file
// is shared) refuses writes with EAGAIN while it is full: each is waited
// out, so a reader that comes late still gets every line.
TEST(SharedStreams, AStandardErrorMadeNonBlockingElsewhereLosesNothing) {
  SKIP_UNDER_WINE("a descriptor made non-blocking");
  const std::string deck = deckOf(60'000);
  const Result full = referenceRun(deck);
  ASSERT_EQ(full.status, 0);
  ASSERT_GT(full.errors.size(), 4 * DiagnosticSink::kHeldBytes) << "more than the pipe holds";
  Sandbox box;
  box.write("LEARN.FND", definitionsFileFor(kSmallTableNames));
  box.write("deck", deck);
  int err[2];
  ASSERT_EQ(pipe2(err, O_CLOEXEC), 0);
  ASSERT_EQ(fcntl(err[1], F_SETFL, fcntl(err[1], F_GETFL) | O_NONBLOCK), 0);
  Options options;
  options.stderrFd = err[1];
  Running running = startCardtag(box, {"deck", "out"}, options);
  ::close(err[1]);
  // Read once the run has met a full pipe and been refused.
  EXPECT_TRUE(waitFor([&] { return pipeFull(err[0]); }, 10));
  Reader errors(err[0]);
  const Result r = finish(running);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(errors.join(), full.errors);
  EXPECT_EQ(box.read("OUT.LRN"), full.screen);
}

// The signal mask of a task of `pid` (/proc's SigBlk), or nothing when
// the task is not (or no longer) there.
std::optional<unsigned long long> blockedSignals(pid_t pid, const std::string& task) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/task/" + task + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("SigBlk:")) return std::stoull(line.substr(7), nullptr, 16);
  }
  return std::nullopt;
}

// The output's writer thread has every signal a stop or a closed pipe
// sends blocked, so they reach the thread that reads the deck: seen in the
// second task while a large run waits on a slowly read FIFO.
TEST(SharedStreams, TheWritersThreadTakesNoSignal) {
#ifdef CARDTAG_SANITIZE
  GTEST_SKIP() << "a sanitizer's runtime starts threads and holds signals of its own";
#endif
  SKIP_UNDER_WINE("signals and /proc");
  Sandbox box;
  box.write("LEARN.FND", definitionsFileFor(kSmallTableNames));
  std::string deck;
  for (int i = 0; i < 100'000; ++i) deck += "CI " + std::to_string(i) + "\r\n";
  box.write("deck", deck);
  ASSERT_EQ(mkfifo(box.path("OUT.LRN").c_str(), 0600), 0);
  Running running = startCardtag(box, {"deck", "out"});
  // The first block, which the run writes itself, read at once, then
  // nothing: the run hands the next to its writer's thread, which waits on
  // the FIFO.
  std::string failure;
  const int fifo = openFifoEnd(box.path("OUT.LRN"), O_RDONLY, running.pid, failure);
  ASSERT_GE(fifo, 0) << failure;
  Reader lrn(fifo, 65536, 0, 0, WriteBehindFile::kBlockSize);
  const std::string tasks = "/proc/" + std::to_string(running.pid) + "/task";
  std::string writer;
  for (const auto start = Clock::now(); writer.empty() && msSince(start) < 10'000; sleepMs(2)) {
    for (const auto& task : std::filesystem::directory_iterator(tasks)) {
      if (task.path().filename() != std::to_string(running.pid))
        writer = task.path().filename().string();
    }
  }
  ASSERT_FALSE(writer.empty()) << "no second task";
  // The main thread holds the signals off itself while it starts the
  // thread: read the masks once it has let them through again.
  const unsigned long long stops = (1ull << (SIGINT - 1)) | (1ull << (SIGTERM - 1));
  std::optional<unsigned long long> held, main;
  for (const auto start = Clock::now(); msSince(start) < 2'000; sleepMs(1)) {
    main = blockedSignals(running.pid, std::to_string(running.pid));
    held = blockedSignals(running.pid, writer);
    if (main && (*main & stops) == 0) break;
  }
  ASSERT_TRUE(held && main);
  for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE}) {
    const unsigned long long bit = 1ull << (signal - 1);
    EXPECT_NE(*held & bit, 0u) << "the writer takes signal " << signal;
    EXPECT_EQ(*main & bit, 0u) << "the main thread holds off signal " << signal;
  }
  kill(running.pid, SIGTERM);
  lrn.release();
  const Result r = finish(running);
  EXPECT_EQ(r.status, 128 + SIGTERM) << r.errors;
  EXPECT_EQ(lrn.join().size() % 100, 0u);
}

// Whether `pid` holds a flock() lock on the file of inode `inode`, as
// /proc/locks tells it: the file itself is not opened, since the close of
// any open of a file that was cut to length 0 takes the write-back that
// ext4 would otherwise make the run's last close wait for.
bool holdsFileLock(pid_t pid, ino_t inode) {
  std::ifstream locks("/proc/locks");
  for (std::string line; std::getline(locks, line);) {
    std::istringstream words(line);
    std::string number, kind, mode, access, holder, file;
    words >> number >> kind >> mode >> access >> holder >> file;
    if (kind == "FLOCK" && holder == std::to_string(pid) &&
        file.substr(file.rfind(':') + 1) == std::to_string(inode))
      return true;
  }
  return false;
}

// ext4 writes back at the close everything written to a file since it was
// cut to length 0, and the close comes at the stop: the stop must not wait
// for it.  A million lines come through a FIFO onto an output that held
// 100 MB; once all but the last block is in the file, the stop comes.  The
// output is still the same file (its inode, its second name, its mode, the
// run's lock on it until the end) and holds whole lines of the full run's.
TEST(SharedStreams, AStopOntoAnOutputThatHeldDataIsQuick) {
  SKIP_UNDER_WINE("signals and named pipes");
  constexpr long kLines = 1'000'000;
  constexpr std::size_t kFull = kLines * kOutputRecordSize;
  Sandbox box;
  struct statfs fs;
  ASSERT_EQ(statfs(box.path("").c_str(), &fs), 0);
  if (fs.f_type != 0xEF53) GTEST_SKIP() << "the test folder " << box.path("") << " is not on ext4";
  box.write("LEARN.FND", definitionsFileFor(kSmallTableNames));
  // Every line is a CI card and gets its tag.
  std::string tag;
  {
    Sandbox probe;
    probe.write("LEARN.FND", definitionsFileFor(kSmallTableNames));
    probe.write("deck", "CI 0\r\n");
    ASSERT_EQ(runCardtag(probe, {"deck", "out"}).status, 0);
    const std::string line = probe.read("OUT.LRN");
    ASSERT_EQ(line.size(), kOutputRecordSize);
    tag = line.substr(80, 18);
    ASSERT_EQ(lrnLine("CI 0", tag), line);
  }
  std::string deck;
  for (long i = 0; i < kLines; ++i) deck += "CI " + std::to_string(i) + "\r\n";
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    const std::string label = std::string("SIG") + sigabbrev_np(signal);
    {
      std::ofstream old(box.path("OUT.LRN"), std::ios::binary | std::ios::trunc);
      const std::string block(1 << 20, 'o');
      for (std::size_t at = 0; at < kFull; at += block.size())
        old.write(block.data(), static_cast<std::streamsize>(std::min(block.size(), kFull - at)));
    }
    ::unlink(box.path("LINK.LRN").c_str());
    ASSERT_EQ(::link(box.path("OUT.LRN").c_str(), box.path("LINK.LRN").c_str()), 0);
    ASSERT_EQ(::chmod(box.path("OUT.LRN").c_str(), 0640), 0);
    struct stat before;
    ASSERT_EQ(::stat(box.path("OUT.LRN").c_str(), &before), 0);
    ::unlink(box.path("deck").c_str());
    ASSERT_EQ(mkfifo(box.path("deck").c_str(), 0600), 0);

    Running running = startCardtag(box, {"deck", "out"});
    // Held open until the run has ended, so that only the signal ends it.
    std::string failure;
    const int feed = openFifoEnd(box.path("deck"), O_WRONLY, running.pid, failure);
    ASSERT_GE(feed, 0) << label << ": " << failure;
    std::size_t fed = 0;
    while (feed >= 0 && fed < deck.size()) {
      const ssize_t n = ::write(feed, deck.data() + fed, deck.size() - fed);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      fed += static_cast<std::size_t>(n);
    }
    EXPECT_EQ(fed, deck.size()) << label << ": the run stopped reading";
    // The run has read the deck, so it has cut the old bytes away: what the
    // file holds now is the new output's.
    EXPECT_TRUE(waitFor([&] {
      struct stat st;
      return ::stat(box.path("OUT.LRN").c_str(), &st) == 0 &&
             static_cast<std::size_t>(st.st_size) + WriteBehindFile::kBlockSize >= kFull;
    })) << label;
    EXPECT_TRUE(holdsFileLock(running.pid, before.st_ino)) << label << ": the run's lock is gone";

    const auto sent = Clock::now();
    kill(running.pid, signal);
    for (siginfo_t ended{}; ended.si_pid == 0; sleepMs(1)) {
      if (msSince(sent) > 5000) kill(running.pid, SIGKILL);  // a hang fails, never blocks
      if (waitid(P_PID, static_cast<id_t>(running.pid), &ended, WEXITED | WNOHANG | WNOWAIT) != 0)
        break;
    }
    const long long stopMs = msSince(sent);
    if (feed >= 0) ::close(feed);
    std::printf("%s onto an output that held %zu bytes: ended %lld ms after the signal\n",
                label.c_str(), kFull, stopMs);
    EXPECT_LT(stopMs, kStopBoundMs) << label;
    const Result r = finish(running);
    EXPECT_EQ(r.status, 128 + signal) << label << "\n" << r.errors;

    struct stat after, link;
    ASSERT_EQ(::stat(box.path("OUT.LRN").c_str(), &after), 0);
    ASSERT_EQ(::stat(box.path("LINK.LRN").c_str(), &link), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << label;
    EXPECT_EQ(after.st_dev, before.st_dev) << label;
    EXPECT_EQ(link.st_ino, before.st_ino) << label;
    EXPECT_EQ(after.st_nlink, 2u) << label;
    EXPECT_EQ(after.st_mode & 07777, 0640u) << label;
    const std::string lrn = box.read("OUT.LRN");
    EXPECT_EQ(lrn.size() % kOutputRecordSize, 0u) << label;
    EXPECT_GE(lrn.size() + WriteBehindFile::kBlockSize, kFull) << label;
    std::size_t wrong = lrn.size();
    for (std::size_t at = 0; at < lrn.size() && wrong == lrn.size(); at += kOutputRecordSize) {
      const std::string card = "CI " + std::to_string(at / kOutputRecordSize);
      if (lrn.compare(at, kOutputRecordSize, lrnLine(card, tag)) != 0) wrong = at;
    }
    EXPECT_EQ(wrong, lrn.size()) << label << ": the line at byte " << wrong << " is "
                                 << lrn.substr(wrong, kOutputRecordSize);
  }
}

// The test's end of a named pipe is never waited for past the run that was
// to open the other end: a run that dies before it starts the program, one
// that never opens the pipe.  Each gives up with what it waited for.
TEST(FifoEnds, AreNotWaitedForPastTheRun) {
  Options never;
  never.binary = "/nonexistent/cardtag";
  never.hostProgram = true;
  Options sleeps;
  sleeps.binary = "/bin/sleep";
  sleeps.hostProgram = true;
  struct Case {
    std::string label;
    const Options& options;
    std::vector<std::string> args;
    int flags;
    std::string failure;  // empty: an end to read on an empty pipe
  } cases[] = {
      {"a run that never started, an end to write", never, {}, O_WRONLY,
       "the run ended before it opened"},
      {"a run that never started, an end to read", never, {}, O_RDONLY, ""},
      {"a run that never opens the pipe, an end to write", sleeps, {"30"}, O_WRONLY,
       "nothing opened"},
      {"a run that never opens the pipe, an end to read", sleeps, {"30"}, O_RDONLY,
       "nothing came through"},
  };
  for (const Case& c : cases) {
    Sandbox box;
    ASSERT_EQ(mkfifo(box.path("fifo").c_str(), 0600), 0);
    Running running = startCardtag(box, c.args, c.options);
    std::string failure;
    const auto start = Clock::now();
    const int fd = openFifoEnd(box.path("fifo"), c.flags, running.pid, failure,
                               std::chrono::milliseconds(200));
    EXPECT_LT(msSince(start), 5'000) << c.label;
    if (c.failure.empty()) {
      ASSERT_GE(fd, 0) << c.label << ": " << failure;
      char byte;
      EXPECT_EQ(::read(fd, &byte, 1), 0) << c.label << ": the pipe's end, at once";
      ::close(fd);
    } else {
      EXPECT_EQ(fd, -1) << c.label;
      EXPECT_TRUE(failure.starts_with(c.failure + " " + box.path("fifo"))) << c.label << ": " << failure;
    }
    // A run given up on has been ended.
    EXPECT_NE(finish(running).status, -1) << c.label;
  }
}

}  // namespace
}  // namespace cardtag::e2e
