// The real keyboard and environment of this host.
#pragma once

#include "platform/environment.h"
#include "platform/keyboard.h"

namespace cardtag {

// Ctrl-C (SIGINT) is Ctrl-Break: the handler only sets a flag, which the
// run looks at between its steps.  The key wait reads one key from the
// terminal without echo and puts the terminal back as it was.
class PosixKeyboard : public Keyboard {
 public:
  // Installs the SIGINT handler; one keyboard per process.
  PosixKeyboard();
  bool breakPending() override;
  void discardTyped() override;
  void waitForKey() override;
  bool isConsole() override;
};

class PosixEnvironment : public Environment {
 public:
  std::string get(std::string_view name) override;
};

}  // namespace cardtag
