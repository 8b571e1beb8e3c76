// The keyboard: Ctrl-Break, requests to stop from outside, the final key
// wait, and the console's echo.
//
// An interface because the real one needs a terminal and signal handlers,
// while tests decide when a break arrives and whether a console is there.
#pragma once

#include <atomic>
#include <string_view>

#include "host/stop_requests.h"

namespace cardtag {

class Keyboard {
 public:
  virtual ~Keyboard() = default;
  // True once the user has pressed Ctrl-Break (or the key the host gives
  // that meaning: posix/posix_host.h, windows/windows_host.h), or
  // the program has been asked to stop from outside (the session ended,
  // the system asked it to terminate).  It is asked at least once for
  // every input line and every block read, so it costs no call: it reads
  // the word the host's stop handlers set, given to the constructor, or
  // else asks polledBreak().
  bool breakPending() {
    return stopWord_ != nullptr ? stopWord_->load(std::memory_order_acquire) != 0 : polledBreak();
  }
  // breakPending() as a loop that asks it for every line holds it: taken
  // once, a value of the loop's own, so that nothing the loop writes can
  // make it read the keyboard again before the word.
  class BreakCheck {
   public:
    bool pending() const {
      return word_ != nullptr ? word_->load(std::memory_order_acquire) != 0
                              : keyboard_->polledBreak();
    }

   private:
    friend class Keyboard;
    BreakCheck(const std::atomic<int>* word, Keyboard* keyboard) : word_(word), keyboard_(keyboard) {}
    const std::atomic<int>* word_;
    Keyboard* keyboard_;
  };
  BreakCheck breakCheck() { return BreakCheck(stopWord_, this); }
  // Once breakPending(): true when the stop came from the keyboard, false
  // when it came from outside; then nobody is there to press a key.
  virtual bool breakFromKeyboard() = 0;
  // Once breakPending(): the exit status of a run stopped this way: 130
  // for the keyboard's break, and the host's own status for a stop from
  // outside (each host's header says which).
  virtual int breakExitStatus() = 0;
  // Once breakPending(): what asked to stop, as the line "stopped by ..."
  // names it: the signal on POSIX (SIGINT, SIGTERM, SIGHUP), the console's
  // event on Windows (Ctrl-C, Ctrl-Break, the console closing, a log-off,
  // the system shutting down).
  virtual std::string_view breakCause() = 0;
  // The exit status of a run that would have ended 0 but found standard
  // output or standard error a closed pipe: the host's own status for a
  // process such a pipe ends, or 0 on a host where it ends none.
  virtual int closedPipeStatus() = 0;
  // Throws away keys typed ahead.
  virtual void discardTyped() = 0;
  // After a short pause, discards keys typed ahead and waits for one key,
  // which is not shown.  A stop request ends the wait.
  virtual void waitForKey() = 0;
  // True when both standard input and standard output are the console and
  // the program has the console's foreground, so it may wait for a key.
  virtual bool isConsole() = 0;
  // From now on keys typed are not shown on the console the live screen is
  // drawn on.  Its settings as they were come back at every end of the
  // process, one by a signal included.  Does nothing when the screen is not
  // drawn on a console the program has the foreground of.
  virtual void hideTyping() = 0;

 protected:
  Keyboard() = default;
  // `stopWord` is not 0 once a stop is pending.
  explicit Keyboard(const std::atomic<int>& stopWord) : stopWord_(&stopWord) {}
  // breakPending() of a keyboard without a stop word (a test's).
  virtual bool polledBreak() { return false; }

 private:
  const std::atomic<int>* stopWord_ = nullptr;
};

// The keyboard of a program that never waits for a key and takes no stop
// requests of its own (the table tool): the signals stay as the host set
// them, so that a stop ends the program as it ends any other, except while
// a file is being replaced (files.h: ReplacingFile), when the host records
// a stop instead (stop_requests.h) and it is pending here, with the cause
// and the status a stopped run of cardtag has.
class ToolKeyboard final : public Keyboard {
 public:
  // Reads the word the host's stop handlers set (stop_requests.h).
  ToolKeyboard() : Keyboard(stopWord()) {}
  bool breakFromKeyboard() override { return stopFromKeyboard(); }
  int breakExitStatus() override { return stopExitStatus(); }
  std::string_view breakCause() override { return stopCause(); }
  // The status stands: where a closed pipe ends a process, it ends the
  // tool first, which leaves that signal as it found it.
  int closedPipeStatus() override { return 0; }
  void discardTyped() override {}
  void waitForKey() override {}
  bool isConsole() override { return false; }
  void hideTyping() override {}
};

}  // namespace cardtag
