#include "host/posix/posix_host.h"

#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>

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
  explicit Parts(HostFor use)
      : live(use == HostFor::run && liveScreenHere()),
        runKeyboard(use == HostFor::run ? std::optional<PosixKeyboard>(std::in_place)
                                        : std::nullopt),
        diagnostics(STDERR_FILENO, live && sameTerminal(STDOUT_FILENO, STDERR_FILENO)) {
    // A write past the file-size limit fails instead of ending the tool
    // (code 61, as a full disk); every other signal is left as it was.
    if (use == HostFor::tool) ::signal(SIGXFSZ, SIG_IGN);
  }

  bool live;
  // The run's keyboard, and the table tool's.
  std::optional<PosixKeyboard> runKeyboard;
  ToolKeyboard toolKeyboard;
  PosixFileSystem files;
  PosixEnvironment environment;
  TerminalDisplay terminal{STDOUT_FILENO};
  SnapshotDisplay snapshot{STDOUT_FILENO};
  BufferedDiagnosticSink diagnostics;
  Host host{live ? static_cast<Display&>(terminal) : snapshot,
            runKeyboard ? static_cast<Keyboard&>(*runKeyboard) : toolKeyboard, files,
            environment, diagnostics};
};

SystemHost::SystemHost(HostFor use) : parts_(std::make_unique<Parts>(use)) {
  // Keys typed while the live screen runs would land in the picture.
  if (parts_->live) parts_->runKeyboard->hideTyping();
}
SystemHost::~SystemHost() = default;
Host& SystemHost::host() { return parts_->host; }

std::vector<std::string> SystemHost::arguments(int argc, char** argv) {
  return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

std::unique_ptr<FileSystem> makeHostFileSystem() { return std::make_unique<PosixFileSystem>(); }

}  // namespace cardtag
