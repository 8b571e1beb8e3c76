#include <io.h>
#include <windows.h>

#include "platform/display.h"
#include "platform/windows/windows_text.h"

namespace cardtag {

// Through the handle, not the C runtime: its text mode would turn every
// "\n" into "\r\n", and the snapshot is the same bytes on both hosts.  A
// console gets the text as wide characters (windows_text.h).  The error
// kept is a Windows system error code.
void OutputChannel::write(std::string_view text) {
  const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd_));
  if (handle == INVALID_HANDLE_VALUE && error_ == 0) error_ = ERROR_INVALID_HANDLE;
  if (error_ == 0 && !text.empty() && isConsoleOutput(handle)) {
    if (!writeConsoleText(handle, text)) error_ = static_cast<int>(GetLastError());
    return;
  }
  while (!text.empty() && error_ == 0) {
    DWORD n = 0;
    const DWORD chunk = text.size() > (1u << 30) ? (1u << 30) : static_cast<DWORD>(text.size());
    if (!WriteFile(handle, text.data(), chunk, &n, nullptr)) {
      error_ = static_cast<int>(GetLastError());
    } else if (n == 0) {
      error_ = ERROR_DISK_FULL;
    }
    text.remove_prefix(n);
  }
}

// The handle stays open: the console is put back through it at the end.
std::string OutputChannel::close() {
  fd_ = -1;
  return error_ == 0 ? std::string() : windowsErrorText(static_cast<unsigned long>(error_));
}

}  // namespace cardtag
