// How the screen model reaches the user.
//
// The program prints only into the Screen model; a Display copies the model
// to the host.  It is an interface because the host differs: a terminal is
// drawn live, while a pipe or file gets one plain-text picture at the end,
// and tests need neither.  The displays themselves are in
// hostparts/snapshot_display.h and hostparts/terminal_display.h, and each host's console
// display in its folder.
#pragma once

#include <string>
#include <string_view>

#include "host/stream_end.h"
#include "screen/screen.h"

namespace cardtag {

class Display {
 public:
  virtual ~Display() = default;
  // Asked after the first input line and then after every 64th: true when
  // the display wants to show the screen now, and flush() follows.  Must
  // stay cheap.
  virtual bool frameDue() = 0;
  // Shows the model as it is now, while the program waits for the deck.
  virtual void flush(Screen& screen) = 0;
  // The model ends in the prompt of the wait for a key, the cursor just past
  // it; the prompt's line end comes after the key, and then finish().  Shows
  // the screen up to and including the prompt now, so that the person sees
  // what is waited for.  A live display draws the model (flush()).
  virtual void showKeyPrompt(Screen& screen) { flush(screen); }
  // Called once at every end of a run, after the last print.
  virtual void finish(Screen& screen) = 0;
  // Plain text in place of any screen (the usage, the version), written as
  // it is; finish() is not called then.
  virtual void showText(std::string_view text) = 0;
  // Called once, after the last output: ends it, and tells whether its
  // reader went away or the host's words for the first write or the close
  // that it refused.
  virtual StreamEnd closeOutput() = 0;
};

}  // namespace cardtag
