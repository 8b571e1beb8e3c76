// cardtag: gives every card of a deck its card type.
#include <unistd.h>

#include <cstdlib>

#include "platform/display.h"
#include "platform/posix_console.h"
#include "platform/posix_files.h"
#include "platform/posix_host.h"
#include "run/run.h"

int main(int argc, char** argv) {
  cardtag::PosixKeyboard keyboard;
  cardtag::PosixFileSystem files;
  cardtag::PosixEnvironment environment;
  cardtag::TerminalDisplay terminal(STDOUT_FILENO);
  cardtag::SnapshotDisplay snapshot(STDOUT_FILENO);
  const char* term = std::getenv("TERM");
  const bool live = cardtag::liveScreenFits(STDOUT_FILENO, term == nullptr ? "" : term);
  cardtag::Display& display = live ? static_cast<cardtag::Display&>(terminal) : snapshot;
  // Keys typed while the live screen runs would land in the picture.
  if (live) keyboard.hideTyping();
  cardtag::PosixDiagnosticSink diagnostics(
      STDERR_FILENO, !(live && cardtag::sameTerminal(STDOUT_FILENO, STDERR_FILENO)));
  cardtag::Host host{display, keyboard, files, environment, diagnostics};
  return cardtag::runProgram(host, cardtag::commandTail(argc, argv));
}
