// The signals a thread the program makes must never take: the run's stop
// requests go to the thread that reads the deck, whose blocked read they
// cut short, and a closed pipe or a fatal signal is the main thread's to
// meet.
#pragma once

namespace cardtag {

// Held around the making of a thread: blocks those signals in the calling
// thread, so that the new thread starts with them blocked from its first
// instruction, and puts the caller's mask back when it goes.  Each host
// defines it: on POSIX the signals the keyboard's handlers take or ignore
// (posix/posix_keyboard.cc), the faults of the program's own instructions aside;
// on Windows nothing, its stops come to a thread of their own.
class SignalsHeldForNewThread {
 public:
  SignalsHeldForNewThread();
  ~SignalsHeldForNewThread();
  SignalsHeldForNewThread(const SignalsHeldForNewThread&) = delete;
  SignalsHeldForNewThread& operator=(const SignalsHeldForNewThread&) = delete;

 private:
  // The caller's mask, as the host keeps one.
  alignas(8) unsigned char before_[128];
};

}  // namespace cardtag
