// The keyboard: Ctrl-Break and the final key wait.
//
// An interface because the real one needs a terminal and a signal handler,
// while tests decide when a break arrives and whether a console is there.
#pragma once

namespace cardtag {

class Keyboard {
 public:
  virtual ~Keyboard() = default;
  // True once the user has pressed Ctrl-Break (Ctrl-C on this host).  Must
  // cost no system call: it is asked at least once for every input line.
  virtual bool breakPending() = 0;
  // Throws away keys typed ahead.
  virtual void discardTyped() = 0;
  // After a short pause, discards keys typed ahead and waits for one key,
  // which is not shown.
  virtual void waitForKey() = 0;
  // True when both standard input and standard output are the console.
  virtual bool isConsole() = 0;
};

}  // namespace cardtag
