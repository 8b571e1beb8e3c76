#include "host/posix/posix_host.h"

#include <signal.h>
#include <unistd.h>

#include <cstdlib>

#include "host/posix/posix_console.h"
#include "host/posix/posix_files.h"
#include "host/system_host.h"
#include "hostparts/buffered_diagnostic_sink.h"
#include "hostparts/snapshot_display.h"
#include "hostparts/terminal_display.h"

namespace cardtag {

namespace {

bool liveScreenHere() {
  const char* term = std::getenv("TERM");
  return liveScreenFits(STDOUT_FILENO, term == nullptr ? "" : term);
}

}  // namespace

struct SystemHost::Parts {
  explicit Parts(bool liveScreen)
      : live(liveScreen),
        diagnostics(STDERR_FILENO, live && sameTerminal(STDOUT_FILENO, STDERR_FILENO)) {}

  bool live;
  PosixKeyboard keyboard;
  PosixFileSystem files;
  PosixEnvironment environment;
  TerminalDisplay terminal{STDOUT_FILENO};
  SnapshotDisplay snapshot{STDOUT_FILENO};
  BufferedDiagnosticSink diagnostics;
  Host host{live ? static_cast<Display&>(terminal) : snapshot, keyboard, files, environment,
            diagnostics};
};

SystemHost::SystemHost() : parts_(std::make_unique<Parts>(liveScreenHere())) {
  // Keys typed while the live screen runs would land in the picture.
  if (parts_->live) parts_->keyboard.hideTyping();
}
SystemHost::~SystemHost() = default;
Host& SystemHost::host() { return parts_->host; }

// A write past the file-size limit fails instead of ending the tool (code
// 61, as a full disk); every other signal is left as it was.
struct ToolHost::Parts {
  Parts() { ::signal(SIGXFSZ, SIG_IGN); }
  ToolKeyboard keyboard;
  PosixFileSystem files;
  PosixEnvironment environment;
  SnapshotDisplay snapshot{STDOUT_FILENO};
  BufferedDiagnosticSink diagnostics{STDERR_FILENO, false};
  Host host{snapshot, keyboard, files, environment, diagnostics};
};

ToolHost::ToolHost() : parts_(std::make_unique<Parts>()) {}
ToolHost::~ToolHost() = default;
Host& ToolHost::host() { return parts_->host; }

std::unique_ptr<FileSystem> makeHostFileSystem() { return std::make_unique<PosixFileSystem>(); }

std::vector<std::string> commandArguments(int argc, char** argv) {
  return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

}  // namespace cardtag
