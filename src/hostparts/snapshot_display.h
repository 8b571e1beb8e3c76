// The display for a pipe or a file: one plain-text picture at the end.
#pragma once

#include <string>
#include <string_view>

#include "host/display.h"
#include "host/output_channel.h"
#include "screen/screen.h"

namespace cardtag {

// The final screen as plain text: rows 1 up to the last row holding a
// non-blank cell, trailing blanks removed, each ended by "\n", every byte
// as its glyph (cp437.h).  A blank screen gives the empty text.
std::string screenSnapshot(const Screen& screen);

// The head of the final snapshot that can stand before the key wait:
// `screen` ends in the prompt, the cursor just past it; the snapshot of the
// screen after the prompt's line end, up to and including the prompt,
// without the prompt's "\n".
std::string snapshotUpToPrompt(const Screen& screen);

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
  StreamEnd closeOutput() override { return out_.close(); }

 private:
  OutputChannel out_;
  std::string shown_;  // the head printed before the key wait
};

}  // namespace cardtag
