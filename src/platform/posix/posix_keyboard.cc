#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/posix/posix_host.h"

namespace cardtag {

namespace {

// Written only by the signal handlers.
volatile sig_atomic_t stopSignal = 0;   // the first signal that asked to stop
volatile sig_atomic_t signalsSeen = 0;  // every one, so a wait sees a new one

// The settings of the terminal the screen is drawn on (standard output)
// from before hideTyping(), put back at every end.  Echo belongs to the
// terminal, so keys typed would show there even with standard input
// elsewhere.
termios originalTerminal;
volatile sig_atomic_t terminalChanged = 0;

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};
// Signals that end the process at once: the terminal is put back first.
constexpr int kFatalSignals[] = {SIGQUIT, SIGABRT, SIGSEGV, SIGBUS,  SIGFPE,  SIGILL,   SIGSYS,
                                 SIGXCPU, SIGALRM, SIGUSR1, SIGUSR2, SIGPIPE, SIGVTALRM};
struct sigaction previousAction[NSIG];

// Async-signal-safe.  A run in the background may still put the terminal
// back: with SIGTTOU blocked the change is made instead of stopping us.
void restoreTerminal() {
  if (!terminalChanged) return;
  sigset_t ttou, old;
  sigemptyset(&ttou);
  sigaddset(&ttou, SIGTTOU);
  sigprocmask(SIG_BLOCK, &ttou, &old);
  tcsetattr(STDOUT_FILENO, TCSANOW, &originalTerminal);
  sigprocmask(SIG_SETMASK, &old, nullptr);
}

void onStop(int signal) {
  if (stopSignal == 0) stopSignal = signal;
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

bool inForeground(int fd) { return tcgetpgrp(fd) == getpgrp(); }

}  // namespace

PosixKeyboard::PosixKeyboard() {
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a signal cuts a wait short, and the waiter looks again.
  action.sa_flags = 0;
  action.sa_handler = onStop;
  // A signal ignored when we start stays ignored (nohup, a job started in
  // the background by a script).
  for (const int signal : kStopSignals) {
    struct sigaction before;
    sigaction(signal, nullptr, &before);
    if (before.sa_handler != SIG_IGN) sigaction(signal, &action, nullptr);
  }
  struct sigaction fatal {};
  sigemptyset(&fatal.sa_mask);
  fatal.sa_flags = SA_SIGINFO;
  fatal.sa_sigaction = onFatal;
  for (const int signal : kFatalSignals) {
    sigaction(signal, nullptr, &previousAction[signal]);
    if (previousAction[signal].sa_handler != SIG_IGN) sigaction(signal, &fatal, nullptr);
  }
  // A write past the file-size limit is then a failed write (code 61).
  signal(SIGXFSZ, SIG_IGN);
}

PosixKeyboard::~PosixKeyboard() { restoreTerminal(); }

bool PosixKeyboard::breakPending() { return stopSignal != 0; }

bool PosixKeyboard::breakFromKeyboard() { return stopSignal == SIGINT; }

int PosixKeyboard::breakExitStatus() { return 128 + stopSignal; }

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
  tcsetattr(STDIN_FILENO, TCSANOW, &raw);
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
  tcsetattr(STDIN_FILENO, TCSANOW, &saved);
}

bool PosixKeyboard::isConsole() {
  return isatty(STDIN_FILENO) && isatty(STDOUT_FILENO) && inForeground(STDIN_FILENO);
}

void PosixKeyboard::hideTyping() {
  if (terminalChanged || !isatty(STDOUT_FILENO) || !inForeground(STDOUT_FILENO)) return;
  if (tcgetattr(STDOUT_FILENO, &originalTerminal) != 0) return;
  termios quiet = originalTerminal;
  quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL);
  terminalChanged = 1;
  if (tcsetattr(STDOUT_FILENO, TCSANOW, &quiet) != 0) {
    terminalChanged = 0;
    return;
  }
  // An end through exit() skips the keyboard's destructor.
  static const bool registered = std::atexit(restoreTerminal) == 0;
  (void)registered;
}

std::string PosixEnvironment::get(std::string_view name) {
  const char* value = std::getenv(std::string(name).c_str());
  return value == nullptr ? std::string() : std::string(value);
}

}  // namespace cardtag
