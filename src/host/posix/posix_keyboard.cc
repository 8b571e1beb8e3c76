#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstdlib>
#include <iterator>
#include <string>

#include "host/posix/posix_host.h"
#include "host/posix/posix_stop.h"
#include "host/thread_signals.h"

namespace cardtag {

namespace {

// Written only by the signal handlers.  The stop is read by the output's
// writer thread too: an atomic, lock-free so that a handler may set it.
std::atomic<int> stopSignal{0};         // the first signal that asked to stop
volatile sig_atomic_t signalsSeen = 0;  // every one, so a wait sees a new one
static_assert(std::atomic<int>::is_always_lock_free);

// Every terminal setting the run changes, with what it was before, put
// back at every end, one by a signal included: the echo of the terminal
// the screen is drawn on (standard output; echo belongs to the terminal,
// so keys typed would show there even with standard input elsewhere), and
// the one-key mode of the key wait (standard input).  Put back last change
// first, so that the same terminal ends as it was before either.
struct ChangedTerminal {
  int fd;
  termios before;
  volatile sig_atomic_t held;
};
enum TerminalChange { kHiddenTyping, kKeyWait, kTerminalChanges };
ChangedTerminal changed[kTerminalChanges];

// Every signal the program does not leave to its default, in one place.
// Signals that ask the run to stop between its steps.
constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};
// Signals that end the process at once: a changed terminal is put back
// first (installFatalHandlers).
constexpr int kFatalSignals[] = {SIGQUIT, SIGABRT, SIGSEGV, SIGBUS,  SIGFPE,   SIGILL, SIGSYS,
                                 SIGXCPU, SIGALRM, SIGUSR1, SIGUSR2, SIGVTALRM};
// Signals ignored, so that the write that met them fails instead: a closed
// pipe on a standard stream or the output (EPIPE: that stream is gone, the
// run goes on), a write past the file-size limit (code 61).
constexpr int kIgnoredSignals[] = {SIGPIPE, SIGXFSZ};
struct sigaction previousAction[NSIG];

// Async-signal-safe.  A run in the background may still put the terminal
// back: with SIGTTOU blocked the change is made instead of stopping us.
void putBack(TerminalChange change) {
  ChangedTerminal& c = changed[change];
  if (!c.held) return;
  sigset_t ttou, old;
  sigemptyset(&ttou);
  sigaddset(&ttou, SIGTTOU);
  sigprocmask(SIG_BLOCK, &ttou, &old);
  tcsetattr(c.fd, TCSANOW, &c.before);
  sigprocmask(SIG_SETMASK, &old, nullptr);
  c.held = 0;
}

void installFatalHandlers();

// Held before the change is made: a signal between the two puts back
// settings that are still the same.
bool makeChange(TerminalChange change, int fd, const termios& before, const termios& after) {
  installFatalHandlers();
  ChangedTerminal& c = changed[change];
  c.fd = fd;
  c.before = before;
  c.held = 1;
  if (tcsetattr(fd, TCSANOW, &after) == 0) return true;
  c.held = 0;
  return false;
}

void restoreTerminal() {
  for (int i = kTerminalChanges - 1; i >= 0; --i) putBack(static_cast<TerminalChange>(i));
}

void onStop(int signal) {
  int none = 0;
  stopSignal.compare_exchange_strong(none, signal, std::memory_order_relaxed);
  signalsSeen = signalsSeen + 1;
}

bool isHardwareFault(int signal) {
  return signal == SIGSEGV || signal == SIGBUS || signal == SIGFPE || signal == SIGILL;
}

// Puts the terminal back and hands the signal to whoever had it before (the
// default action, or a sanitizer's report).  A fault of the program happens
// again when the handler returns; any other signal is raised again.
void onFatal(int signal, siginfo_t* info, void*) {
  restoreTerminal();
  sigaction(signal, &previousAction[signal], nullptr);
  if (!isHardwareFault(signal) || info == nullptr || info->si_code <= 0) raise(signal);
}

// Only a run that changes the terminal has anything to put back before
// the process ends, so the handlers are installed by the first change and
// every other run leaves these signals as it found them.
void installFatalHandlers() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  struct sigaction fatal {};
  sigemptyset(&fatal.sa_mask);
  fatal.sa_flags = SA_SIGINFO;
  fatal.sa_sigaction = onFatal;
  for (const int signal : kFatalSignals) {
    sigaction(signal, nullptr, &previousAction[signal]);
    if (previousAction[signal].sa_handler != SIG_IGN) sigaction(signal, &fatal, nullptr);
  }
}

bool inForeground(int fd) { return tcgetpgrp(fd) == getpgrp(); }

// An end through exit() skips the keyboard's destructor.
void restoreAtExit() {
  static const bool registered = std::atexit(restoreTerminal) == 0;
  (void)registered;
}

}  // namespace

bool stopRequested() { return stopSignal.load(std::memory_order_relaxed) != 0; }

const std::atomic<int>& stopWord() { return stopSignal; }

bool stopFromKeyboard() { return stopSignal.load(std::memory_order_relaxed) == SIGINT; }

int stopExitStatus() { return 128 + stopSignal.load(std::memory_order_relaxed); }

std::string_view stopCause() {
  switch (stopSignal.load(std::memory_order_relaxed)) {
    case SIGINT:
      return "SIGINT";
    case SIGTERM:
      return "SIGTERM";
    case SIGHUP:
      return "SIGHUP";
    default:
      return {};
  }
}

namespace {

// The handler as the keyboard installs it.  No SA_RESTART: a signal cuts a
// wait short, and the waiter looks again.
struct sigaction stopAction() {
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;
  action.sa_handler = onStop;
  return action;
}

// The StopsTaken alive, and the actions the first found.
int stopsTaken = 0;
struct sigaction beforeTaken[std::size(kStopSignals)];

}  // namespace

StopsTaken::StopsTaken() {
  if (stopsTaken++ > 0) return;
  const struct sigaction action = stopAction();
  for (std::size_t i = 0; i < std::size(kStopSignals); ++i) {
    sigaction(kStopSignals[i], nullptr, &beforeTaken[i]);
    if (beforeTaken[i].sa_handler != SIG_IGN) sigaction(kStopSignals[i], &action, nullptr);
  }
}

StopsTaken::~StopsTaken() {
  if (--stopsTaken > 0) return;
  for (std::size_t i = 0; i < std::size(kStopSignals); ++i)
    sigaction(kStopSignals[i], &beforeTaken[i], nullptr);
}

static_assert(sizeof(sigset_t) <= 128 && alignof(sigset_t) <= 8);

SignalsHeldForNewThread::SignalsHeldForNewThread() {
  sigset_t held;
  sigemptyset(&held);
  for (const int signal : kStopSignals) sigaddset(&held, signal);
  for (const int signal : kIgnoredSignals) sigaddset(&held, signal);
  for (const int signal : kFatalSignals) {
    if (!isHardwareFault(signal)) sigaddset(&held, signal);
  }
  pthread_sigmask(SIG_BLOCK, &held, reinterpret_cast<sigset_t*>(before_));
}

SignalsHeldForNewThread::~SignalsHeldForNewThread() {
  pthread_sigmask(SIG_SETMASK, reinterpret_cast<const sigset_t*>(before_), nullptr);
}

PosixKeyboard::PosixKeyboard() : Keyboard(stopSignal) {
  const struct sigaction action = stopAction();
  // A signal ignored when we start stays ignored (nohup, a job started in
  // the background by a script).
  for (const int signal : kStopSignals) {
    struct sigaction before;
    sigaction(signal, nullptr, &before);
    if (before.sa_handler != SIG_IGN) sigaction(signal, &action, nullptr);
  }
  for (const int signal : kIgnoredSignals) ::signal(signal, SIG_IGN);
}

PosixKeyboard::~PosixKeyboard() { restoreTerminal(); }

bool PosixKeyboard::breakFromKeyboard() { return stopFromKeyboard(); }

int PosixKeyboard::breakExitStatus() { return stopExitStatus(); }

std::string_view PosixKeyboard::breakCause() { return stopCause(); }

int PosixKeyboard::closedPipeStatus() { return 128 + SIGPIPE; }

void PosixKeyboard::discardTyped() {
  if (isatty(STDIN_FILENO)) tcflush(STDIN_FILENO, TCIFLUSH);
}

void PosixKeyboard::waitForKey() {
  const int seen = signalsSeen;
  const timespec pause{0, 200'000'000};
  nanosleep(&pause, nullptr);
  termios saved;
  if (tcgetattr(STDIN_FILENO, &saved) != 0) return;
  termios raw = saved;
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  restoreAtExit();
  if (!makeChange(kKeyWait, STDIN_FILENO, saved, raw)) return;
  tcflush(STDIN_FILENO, TCIFLUSH);
  // Polled in slices, so that a signal arriving just before a wait still
  // ends it.
  while (signalsSeen == seen) {
    pollfd p{STDIN_FILENO, POLLIN, 0};
    if (::poll(&p, 1, 50) > 0) {
      char key;
      [[maybe_unused]] const ssize_t n = ::read(STDIN_FILENO, &key, 1);
      break;
    }
  }
  putBack(kKeyWait);
}

bool PosixKeyboard::isConsole() {
  return isatty(STDIN_FILENO) && isatty(STDOUT_FILENO) && inForeground(STDIN_FILENO);
}

void PosixKeyboard::hideTyping() {
  if (changed[kHiddenTyping].held || !isatty(STDOUT_FILENO) || !inForeground(STDOUT_FILENO))
    return;
  termios before;
  if (tcgetattr(STDOUT_FILENO, &before) != 0) return;
  termios quiet = before;
  quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL);
  restoreAtExit();
  (void)makeChange(kHiddenTyping, STDOUT_FILENO, before, quiet);
}

std::string PosixEnvironment::get(std::string_view name) {
  const char* value = std::getenv(std::string(name).c_str());
  return value == nullptr ? std::string() : std::string(value);
}

std::string PosixEnvironment::programFolder() {
  char path[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path);
  if (n <= 0 || static_cast<std::size_t>(n) == sizeof path) return {};
  const std::string_view program(path, static_cast<std::size_t>(n));
  const std::size_t slash = program.rfind('/');
  return slash == std::string_view::npos ? std::string() : std::string(program.substr(0, slash));
}

}  // namespace cardtag
