/*
 * Turns SIGINT into a flag the run can poll, waits for a single key by taking the terminal out of
 * line mode for one read, and looks up environment variables.
 */
#include <signal.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/posix_host.h"

namespace cardtag {

namespace {

// Nothing here sets it back to 0, so breakPending stays true after the first Ctrl-C.
volatile sig_atomic_t breakFlag = 0;

void onInterrupt(int) { breakFlag = 1; }

}  // namespace

PosixKeyboard::PosixKeyboard() {
  struct sigaction action {};
  action.sa_handler = onInterrupt;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a Ctrl-C during the key wait ends the wait.
  action.sa_flags = 0;
  sigaction(SIGINT, &action, nullptr);
}

bool PosixKeyboard::breakPending() { return breakFlag != 0; }

void PosixKeyboard::discardTyped() {
  if (isatty(STDIN_FILENO)) tcflush(STDIN_FILENO, TCIFLUSH);
}

void PosixKeyboard::waitForKey() {
  const timespec pause{0, 200'000'000};
  nanosleep(&pause, nullptr);
  termios saved;
  if (tcgetattr(STDIN_FILENO, &saved) != 0) return;
  termios raw = saved;
  // ISIG is left as it was, so Ctrl-C can still raise SIGINT during the wait.
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  // Drops keys typed before or during the pause, so that only a later one ends the wait.
  tcflush(STDIN_FILENO, TCIFLUSH);
  char key;
  // A key, the end of input and an interruption all end the wait alike, and the saved settings go
  // back in each case.
  [[maybe_unused]] const ssize_t n = ::read(STDIN_FILENO, &key, 1);
  tcsetattr(STDIN_FILENO, TCSANOW, &saved);
}

bool PosixKeyboard::isConsole() { return isatty(STDIN_FILENO) && isatty(STDOUT_FILENO); }

std::string PosixEnvironment::get(std::string_view name) {
  const char* value = std::getenv(std::string(name).c_str());
  return value == nullptr ? std::string() : std::string(value);
}

}  // namespace cardtag
