#include <windows.h>

#include "host/windows/windows_host.h"

#include <algorithm>
#include <optional>

#include "base/command_tail.h"
#include "host/system_host.h"
#include "host/windows/windows_files.h"
#include "host/windows/windows_text.h"
#include "hostparts/buffered_diagnostic_sink.h"
#include "hostparts/snapshot_display.h"

namespace cardtag {

namespace {

bool isConsole(HANDLE handle) {
  DWORD mode = 0;
  return handle != INVALID_HANDLE_VALUE && handle != nullptr && GetConsoleMode(handle, &mode);
}

// The console that standard output is, when its window shows 80x25 at
// least: only then is the screen drawn live.  Otherwise null, and the final
// screen is printed as text.
HANDLE liveConsole() {
  const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!isConsole(out) || !GetConsoleScreenBufferInfo(out, &info)) return nullptr;
  const int cols = info.srWindow.Right - info.srWindow.Left + 1;
  const int rows = info.srWindow.Bottom - info.srWindow.Top + 1;
  return cols >= Screen::kCols && rows >= Screen::kRows ? out : nullptr;
}

}  // namespace

// A process has one console: standard error on a console is the one the
// live screen is drawn on, which shows the warnings already.
struct SystemHost::Parts {
  Parts(HostFor use, HANDLE live)
      : runKeyboard(use == HostFor::run ? std::optional<WindowsKeyboard>(std::in_place)
                                        : std::nullopt),
        environment(files.typedNames),
        console(live != nullptr ? std::make_unique<WindowsConsoleDisplay>(live) : nullptr),
        diagnostics(2, console && isConsole(GetStdHandle(STD_ERROR_HANDLE))),
        host{console ? static_cast<Display&>(*console) : snapshot,
             runKeyboard ? static_cast<Keyboard&>(*runKeyboard) : toolKeyboard, files,
             environment, diagnostics} {}
  ~Parts() {
    diagnostics.flush();
    // The tool's window, when it is its own, waits as cardtag's does: not
    // after a stop from outside (the console closing).
    if (runKeyboard) {
      runKeyboard->holdOwnWindow();
    } else if (!stopRequested() || stopFromKeyboard()) {
      holdOwnConsoleWindow();
    }
  }

  // The run's keyboard, and the table tool's.
  std::optional<WindowsKeyboard> runKeyboard;
  ToolKeyboard toolKeyboard;
  WindowsFileSystem files;
  WindowsEnvironment environment;
  std::unique_ptr<WindowsConsoleDisplay> console;
  SnapshotDisplay snapshot{1};
  BufferedDiagnosticSink diagnostics;
  Host host;
};

SystemHost::SystemHost(HostFor use)
    : parts_(std::make_unique<Parts>(use, use == HostFor::run ? liveConsole() : nullptr)) {}
SystemHost::~SystemHost() = default;
Host& SystemHost::host() { return parts_->host; }

std::unique_ptr<FileSystem> makeHostFileSystem() { return std::make_unique<WindowsFileSystem>(); }

// The program's name ends at its closing quote, or else at the first space
// or tab; the blanks after it separate it from the tail.
std::vector<std::string> SystemHost::arguments(int, char**) {
  std::wstring_view line = GetCommandLineW();
  std::size_t end = 0;
  if (!line.empty() && line[0] == L'"') {
    end = line.find(L'"', 1);
    end = end == std::wstring_view::npos ? line.size() : end + 1;
  } else {
    end = std::min(line.find_first_of(L" \t"), line.size());
  }
  line.remove_prefix(end);
  line.remove_prefix(std::min(line.find_first_not_of(L" \t"), line.size()));
  std::vector<std::string> arguments;
  for (const std::wstring& argument : splitCommandTail(line)) {
    arguments.push_back(oemFromWide(argument));
    if (std::wstring back; !wideFromOem(arguments.back(), back) || back != argument)
      parts_->files.typedNames.remember(arguments.back(), utf8FromWide(argument));
  }
  return arguments;
}

}  // namespace cardtag
