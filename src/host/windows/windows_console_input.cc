/*
 * Reads a deck from console key events without blocking on them. takeKeys() drains the pending
 * events into line_, and Enter or Ctrl-Z moves the finished text to ready_, the only place read()
 * hands bytes out from. A reader told noDataYet calls waitForData() and then read() again.
 */
#include "host/windows/windows_console_input.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "host/windows/windows_text.h"

namespace cardtag {

// Other character devices, NUL among them, have the same file type; the mode query is what tells a
// console apart.
bool isConsoleInput(void* handle) {
  DWORD mode = 0;
  return GetFileType(handle) == FILE_TYPE_CHAR && GetConsoleMode(handle, &mode);
}

// Processed input stays on: Ctrl-C and Ctrl-Break go to the control
// handler and never into the deck.
WindowsConsoleInput::WindowsConsoleInput(OwnedHandle handle, std::string name)
    : owned_(std::move(handle)), handle_(owned_.get()), name_(std::move(name)) {
  DWORD mode = 0;
  GetConsoleMode(handle_, &mode);
  savedMode_ = mode;
  SetConsoleMode(handle_, (mode & ~static_cast<DWORD>(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT)) |
                              ENABLE_PROCESSED_INPUT);
}

WindowsConsoleInput::~WindowsConsoleInput() { SetConsoleMode(handle_, savedMode_); }

void WindowsConsoleInput::takeKeys() {
  INPUT_RECORD records[64];
  DWORD pending = 0;
  // The count is asked first because ReadConsoleInputW blocks when no event is pending.
  while (GetNumberOfConsoleInputEvents(handle_, &pending) && pending > 0) {
    DWORD n = 0;
    if (!ReadConsoleInputW(handle_, records, std::min<DWORD>(pending, 64), &n) || n == 0) return;
    for (DWORD i = 0; i < n; ++i) {
      const INPUT_RECORD& r = records[i];
      if (r.EventType != KEY_EVENT || !r.Event.KeyEvent.bKeyDown) continue;
      const wchar_t c = r.Event.KeyEvent.uChar.UnicodeChar;
      // Keys without a character, such as the arrows, give 0 and are skipped. A held key may come
      // as one event: a repeat count of 3 adds its character three times.
      for (WORD k = 0; c != 0 && k < std::max<WORD>(r.Event.KeyEvent.wRepeatCount, 1); ++k) {
        if (c == L'\r') {
          ready_ += oemFromWide(line_) + "\r\n";
          line_.clear();
        } else if (c == L'\b') {
          if (!line_.empty()) line_.pop_back();
        } else if (c == 26) {
          // Ctrl-Z hands on the unfinished line at once, without CR LF.
          ready_ += oemFromWide(line_) + '\x1a';
          line_.clear();
        } else {
          line_ += c;
        }
      }
    }
  }
}

ReadResult WindowsConsoleInput::read(char* buffer, std::size_t capacity) {
  takeKeys();
  if (ready_.empty()) return {.noDataYet = true};
  const std::size_t got = std::min(capacity, ready_.size());
  std::memcpy(buffer, ready_.data(), got);
  // What did not fit stays for the next call: "AB" CR LF read with a capacity of 3 leaves the LF.
  ready_.erase(0, got);
  return {.got = got};
}

Failure WindowsConsoleInput::waitForData(int milliseconds) {
  // Any console event ends the wait, a key's release too, so a return does not mean that a line is
  // ready.
  if (ready_.empty()) WaitForSingleObject(handle_, static_cast<DWORD>(milliseconds));
  return kOk;
}

Failure WindowsConsoleInput::id(FileId& id) {
  // All ones in 64 bits cannot equal a disk file's volume serial number, which has 32.
  id = {~std::uint64_t{0}, reinterpret_cast<std::uintptr_t>(handle_)};
  return kOk;
}

}  // namespace cardtag
