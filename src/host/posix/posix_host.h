// The real keyboard and environment of this host.
#pragma once

#include "host/environment.h"
#include "host/keyboard.h"

namespace cardtag {

// Ctrl-C (SIGINT) is Ctrl-Break, and SIGTERM and SIGHUP ask to stop the
// same way: the handler only sets a flag, which the run looks at between
// its steps, and so do the files' waits for a pipe's reader (posix_stop.h).
// Every terminal setting the keyboard changes (hideTyping(), the key
// wait's one-key mode without echo) is put back at every end: SIGQUIT and
// the other signals that end a process put it back before they take their
// usual course.  SIGPIPE and SIGXFSZ are ignored: the write that meets a
// closed pipe or the file-size limit fails instead.  The console is used
// only from the foreground.
// A run stopped by Ctrl-C ends with 130, one stopped by SIGTERM or SIGHUP
// with 128 + the signal's number (143, 129); a run that would end 0 with
// a closed pipe on a standard stream, with 141 (128 + SIGPIPE).
class PosixKeyboard : public Keyboard {
 public:
  // Installs the signal handlers; one keyboard per process.
  PosixKeyboard();
  // Puts back the terminal's settings (hideTyping()).
  ~PosixKeyboard() override;
  bool breakFromKeyboard() override;
  int breakExitStatus() override;
  std::string_view breakCause() override;
  int closedPipeStatus() override;
  void discardTyped() override;
  void waitForKey() override;
  bool isConsole() override;
  void hideTyping() override;
};

// PATH in either form: the DOS one (";") or the host's own (":").
class PosixEnvironment : public Environment {
 public:
  std::string get(std::string_view name) override;
  char hostListSeparator() const override { return ':'; }
  // The folder of /proc/self/exe.
  std::string programFolder() override;
};

}  // namespace cardtag
