#include <io.h>
#include <windows.h>

#include "host/output_channel.h"
#include "host/windows/windows_files.h"
#include "host/windows/windows_text.h"

namespace cardtag {

// Through the handle, not the C runtime: its text mode would turn every
// "\n" into "\r\n", and the snapshot is the same bytes on both hosts.  A
// console gets the text as wide characters (windows_text.h).  The error
// kept is a Windows system error code.  Windows has no signal for a closed
// pipe: its write fails, and that is all.
void OutputChannel::write(std::string_view text) {
  if (error_ != 0) return;
  const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd_));
  if (handle != INVALID_HANDLE_VALUE && !text.empty() && isConsoleOutput(handle)) {
    if (!writeConsoleText(handle, text)) error_ = static_cast<int>(GetLastError());
    return;
  }
  error_ = handle == INVALID_HANDLE_VALUE
               ? ERROR_INVALID_HANDLE
               : static_cast<int>(writeAll(handle, text.data(), text.size()));
  // A pipe whose reader has gone away, in the words each layer uses.
  closedPipe_ = error_ == ERROR_BROKEN_PIPE || error_ == ERROR_NO_DATA ||
                error_ == ERROR_PIPE_NOT_CONNECTED;
}

// The handle stays open: the console is put back through it at the end.
StreamEnd OutputChannel::close() {
  fd_ = -1;
  StreamEnd end;
  end.closedPipe = closedPipe_;
  if (error_ != 0 && !closedPipe_) end.refusal = windowsErrorText(static_cast<unsigned long>(error_));
  return end;
}

}  // namespace cardtag
