// The display for a pipe or a file: one plain-text picture at the end.
#pragma once

#include <string>
#include <string_view>

#include "platform/display.h"
#include "platform/output_channel.h"
#include "platform/screen.h"

namespace cardtag {

// The final screen as plain text: rows 1 up to the last row holding a
// non-blank cell, trailing blanks removed, each ended by "\n", every byte
// as its glyph (cp437.h).  A blank screen gives the empty text.
std::string screenSnapshot(const Screen& screen);

// Prints the snapshot once, at the end of the run; nothing before.
class SnapshotDisplay : public Display {
 public:
  explicit SnapshotDisplay(int fd) : out_(fd) {}
  bool frameDue() override { return false; }
  void flush(Screen&) override {}
  void finish(Screen& screen) override;
  void showText(std::string_view text) override { out_.write(text); }
  std::string closeOutput() override { return out_.close(); }

 private:
  OutputChannel out_;
};

}  // namespace cardtag
