// cardtag: gives every card of a deck its card type.
#include <unistd.h>

#include "platform/display.h"
#include "platform/posix_files.h"
#include "platform/posix_host.h"
#include "run/run.h"

int main(int argc, char** argv) {
  cardtag::PosixKeyboard keyboard;
  cardtag::PosixFileSystem files;
  cardtag::PosixEnvironment environment;
  cardtag::TerminalDisplay terminal(STDOUT_FILENO);
  cardtag::SnapshotDisplay snapshot(STDOUT_FILENO);
  cardtag::Display& display =
      isatty(STDOUT_FILENO) ? static_cast<cardtag::Display&>(terminal) : snapshot;
  // Keys typed while the live screen runs would land in the picture.
  if (&display == &terminal) keyboard.hideTyping();
  cardtag::Host host{display, keyboard, files, environment};
  return cardtag::runProgram(host, cardtag::commandTail(argc, argv));
}
