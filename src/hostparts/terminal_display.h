// The live display for a terminal that takes ANSI sequences and UTF-8.
#pragma once

#include <string>
#include <string_view>

#include "host/display.h"
#include "host/output_channel.h"
#include "screen/screen.h"

namespace cardtag {

// The ANSI text that brings a terminal from its last frame to the model:
// the changed rows (all rows, after clearing, when `first`), one BEL when
// bells are pending, and the cursor where the model's cursor is.  Takes the
// model's changed rows and pending bells.
std::string terminalFrame(Screen& screen, bool first);

// When a live display draws: the first time at once, then at most about 30
// frames a second, so the terminal never holds up the conversion.  due()
// reads the clock: the run asks it only every so many lines.
class FramePacer {
 public:
  bool first() const { return first_; }
  bool due();
  void painted();

 private:
  bool first_ = true;
  long long lastPaintNs_ = 0;
};

// Draws the model live on a terminal that takes ANSI sequences and UTF-8.
class TerminalDisplay : public Display {
 public:
  explicit TerminalDisplay(int fd) : out_(fd) {}
  bool frameDue() override { return pacer_.due(); }
  void flush(Screen& screen) override;
  void finish(Screen& screen) override { flush(screen); }
  void showText(std::string_view text) override { out_.write(text); }
  StreamEnd closeOutput() override { return out_.close(); }

 private:
  OutputChannel out_;
  FramePacer pacer_;
};

}  // namespace cardtag
