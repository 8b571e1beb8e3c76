// How the screen model reaches the user.
//
// The program prints only into the Screen model; a Display copies the model
// to the host.  It is an interface because the host differs: a terminal is
// drawn live, while a pipe or file gets one plain-text picture at the end,
// and tests need neither.
#pragma once

#include <string>
#include <string_view>

#include "platform/screen.h"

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
  // Called once, after the last output: ends it, and gives the host's
  // words for the first write or the close that it refused ("No space left
  // on device"), or the empty text when all of it was taken.
  virtual std::string closeOutput() = 0;
};

// Standard output as the displays write it: all of every text, retrying
// after interruptions.  The first refusal is kept and ends the writing.
class OutputChannel {
 public:
  explicit OutputChannel(int fd) : fd_(fd) {}
  void write(std::string_view text);
  std::string close();

 private:
  int fd_;
  int error_ = 0;
};

// The final screen as plain text: rows 1 up to the last row holding a
// non-blank cell, trailing blanks removed, each ended by "\n", every byte
// as its glyph (cp437.h).  A blank screen gives the empty text.
std::string screenSnapshot(const Screen& screen);

// The head of the final snapshot that can stand before the key wait:
// `screen` ends in the prompt, the cursor just past it; the snapshot of the
// screen after the prompt's line end, up to and including the prompt,
// without the prompt's "\n".
std::string snapshotUpToPrompt(const Screen& screen);

// The ANSI text that brings a terminal from its last frame to the model:
// the changed rows (all rows, after clearing, when `first`), one BEL when
// bells are pending, and the cursor where the model's cursor is.  Takes the
// model's changed rows and pending bells.
std::string terminalFrame(Screen& screen, bool first);

// Prints the snapshot once, at the end of the run; nothing before, but
// the head of it that ends in the key wait's prompt, before the wait
// (snapshotUpToPrompt): finish() then prints the rest.
class SnapshotDisplay : public Display {
 public:
  explicit SnapshotDisplay(int fd) : out_(fd) {}
  bool frameDue() override { return false; }
  void flush(Screen&) override {}
  void showKeyPrompt(Screen& screen) override;
  void finish(Screen& screen) override;
  void showText(std::string_view text) override { out_.write(text); }
  std::string closeOutput() override { return out_.close(); }

 private:
  OutputChannel out_;
  std::string shown_;  // the head printed before the key wait
};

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
  std::string closeOutput() override { return out_.close(); }

 private:
  OutputChannel out_;
  FramePacer pacer_;
};

}  // namespace cardtag
