#include <windows.h>

#include <algorithm>
#include <atomic>

#include "base/dos_path.h"
#include "host/thread_signals.h"
#include "host/windows/windows_host.h"
#include "host/windows/windows_text.h"

namespace cardtag {

namespace {

// Counted, not only flagged, so that the key wait after a break can tell a
// further break from the one it follows.
std::atomic<int> breaks{0};
// The first event that asked to stop, or -1.
std::atomic<long> stopEvent{-1};
// Whether the run has waited for a key already.
std::atomic<bool> waitedForKey{false};
// The console texts written when the last key wait ended.
std::atomic<unsigned long> textsAtKey{0};

bool fromKeyboard(long event) { return event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT; }

// Runs on a thread of its own that the system starts for the event.  The
// console closing, the user logging off and the system shutting down end
// the process once the handler returns, so for those it never returns: the
// run stops between two cards as for Ctrl-C, and its end ends the process.
BOOL WINAPI onControl(DWORD event) {
  long none = -1;
  stopEvent.compare_exchange_strong(none, static_cast<long>(event));
  breaks.fetch_add(1, std::memory_order_release);
  if (!fromKeyboard(static_cast<long>(event))) Sleep(INFINITE);
  return TRUE;
}

HANDLE consoleInput() {
  const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
  DWORD mode = 0;
  return in != INVALID_HANDLE_VALUE && in != nullptr && GetConsoleMode(in, &mode) ? in : nullptr;
}

bool isKeyPress(const INPUT_RECORD& record) {
  return record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown;
}

}  // namespace

// As the POSIX host's signals: 130 for Ctrl-C and Ctrl-Break (SIGINT), 129
// for the console closing (SIGHUP), 143 for a log-off or shutdown (SIGTERM).
int stopExitStatus() {
  const long event = stopEvent.load();
  if (fromKeyboard(event)) return 130;
  return event == CTRL_CLOSE_EVENT ? 129 : 143;
}

std::string_view stopCause() {
  switch (stopEvent.load()) {
    case CTRL_C_EVENT:
      return "Ctrl-C";
    case CTRL_BREAK_EVENT:
      return "Ctrl-Break";
    case CTRL_CLOSE_EVENT:
      return "the console closing";
    case CTRL_LOGOFF_EVENT:
      return "a log-off";
    case CTRL_SHUTDOWN_EVENT:
      return "the system shutting down";
    default:
      return {};
  }
}

// The run reads `breaks` as its stop word, with acquire: the event is
// seen once the count is.
WindowsKeyboard::WindowsKeyboard() : Keyboard(breaks) { SetConsoleCtrlHandler(onControl, TRUE); }

// The keyboard's handler, the console closing included, for which it
// waits while the work ends the process: installed by the first StopsTaken
// alive, removed by the last.
namespace {
int stopsTaken = 0;
}  // namespace

StopsTaken::StopsTaken() {
  if (stopsTaken++ == 0) SetConsoleCtrlHandler(onControl, TRUE);
}
StopsTaken::~StopsTaken() {
  if (--stopsTaken == 0) SetConsoleCtrlHandler(onControl, FALSE);
}

// Acquire: the event is seen once the count is.
bool stopRequested() { return breaks.load(std::memory_order_acquire) != 0; }

const std::atomic<int>& stopWord() { return breaks; }

// Windows has no signals to hold off a thread: its stops come to a thread
// the system starts for each.
SignalsHeldForNewThread::SignalsHeldForNewThread() : before_{} {}
SignalsHeldForNewThread::~SignalsHeldForNewThread() = default;

bool stopFromKeyboard() { return fromKeyboard(stopEvent.load()); }

bool WindowsKeyboard::breakFromKeyboard() { return stopFromKeyboard(); }

int WindowsKeyboard::breakExitStatus() { return stopExitStatus(); }

std::string_view WindowsKeyboard::breakCause() { return stopCause(); }

void WindowsKeyboard::discardTyped() {
  if (const HANDLE in = consoleInput()) FlushConsoleInputBuffer(in);
}

namespace {

// Ends at a key, or at a further stop (a Ctrl-C that the handler, where
// one is installed, takes).
void waitForConsoleKey() {
  waitedForKey = true;
  Sleep(200);
  const HANDLE in = consoleInput();
  if (in == nullptr) return;
  DWORD saved = 0;
  GetConsoleMode(in, &saved);
  // Processed input stays on, so that Ctrl-C still reaches the handler.
  SetConsoleMode(in, saved & ~static_cast<DWORD>(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT));
  FlushConsoleInputBuffer(in);
  const int before = breaks.load();
  for (bool pressed = false; !pressed && breaks.load() == before;) {
    if (WaitForSingleObject(in, 100) != WAIT_OBJECT_0) continue;
    INPUT_RECORD record;
    DWORD n = 0;
    if (!ReadConsoleInputW(in, &record, 1, &n)) break;
    pressed = n == 1 && isKeyPress(record);
  }
  SetConsoleMode(in, saved);
  textsAtKey = consoleTextsWritten();
}

}  // namespace

void WindowsKeyboard::waitForKey() { waitForConsoleKey(); }

bool WindowsKeyboard::isConsole() {
  DWORD mode = 0;
  return consoleInput() != nullptr && GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode);
}

// A console that no other process shares is the program's own, made for
// it when it was started by a double click: it closes with the program.
// A key wait held it open already, unless a text came after it: the
// failure's line, the count, a note, which the window must show too.
void WindowsKeyboard::holdOwnWindow() {
  const bool stoppedFromOutside = breaks.load() != 0 && !fromKeyboard(stopEvent.load());
  if (!stoppedFromOutside) holdOwnConsoleWindow();
}

void holdOwnConsoleWindow() {
  const bool heldAlready = waitedForKey && consoleTextsWritten() == textsAtKey;
  DWORD processes[2];
  DWORD mode = 0;
  if (heldAlready || GetConsoleProcessList(processes, 2) != 1 || consoleInput() == nullptr ||
      !GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode))
    return;
  const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  CONSOLE_SCREEN_BUFFER_INFO info;
  const bool lineStart = GetConsoleScreenBufferInfo(out, &info) && info.dwCursorPosition.X == 0;
  writeConsoleText(out, lineStart ? "Press any key to close this window"
                                  : "\nPress any key to close this window");
  waitForConsoleKey();
}

std::string WindowsEnvironment::get(std::string_view name) {
  std::wstring wide;
  if (!wideFromOem(name, wide)) return {};
  const DWORD size = GetEnvironmentVariableW(wide.c_str(), nullptr, 0);
  if (size == 0) return {};
  std::wstring value(size, L'\0');
  const DWORD n = GetEnvironmentVariableW(wide.c_str(), value.data(), size);
  value.resize(n < size ? n : 0);
  std::string bytes = oemFromWide(value);
  if (!sameNameIgnoringCase(name, "PATH")) return bytes;
  // An entry the code page cannot hold is remembered as typed, so that the
  // search that passes it over can name it (windows_typed_names.h).
  for (std::size_t start = 0; start <= value.size();) {
    const std::size_t end = std::min(value.find(L';', start), value.size());
    std::wstring_view entry = std::wstring_view(value).substr(start, end - start);
    if (entry.size() >= 2 && entry.front() == L'"' && entry.back() == L'"')
      entry = entry.substr(1, entry.size() - 2);
    const std::string held = oemFromWide(entry);
    if (std::wstring back; !wideFromOem(held, back) || back != entry)
      typed_.remember(held, utf8FromWide(entry));
    start = end + 1;
  }
  return withoutQuotedEntries(bytes);
}

// cmd finds programs in a PATH entry written "C:\Program Files\x" as in
// C:\Program Files\x.
std::string withoutQuotedEntries(std::string_view path) {
  std::string result;
  for (std::size_t start = 0;;) {
    const std::size_t semicolon = std::min(path.find(';', start), path.size());
    std::string_view entry = path.substr(start, semicolon - start);
    if (entry.size() >= 2 && entry.front() == '"' && entry.back() == '"')
      entry = entry.substr(1, entry.size() - 2);
    result += entry;
    if (semicolon == path.size()) return result;
    result += ';';
    start = semicolon + 1;
  }
}

}  // namespace cardtag
