// Standard error: one line for every failing end and every warning, for
// scripts, logs and editors, and the notes that the screen does not show.
//
// The lines are held in a buffer the sink owns and written in large
// pieces, so a deck full of warnings costs no system call per warning.  An
// interface only where the lines leave: the host decides where they go,
// and tests record them instead.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/line_buffer.h"

namespace cardtag {

class DiagnosticSink {
 public:
  // `onLiveScreen`: standard error is the terminal that shows the live
  // screen.  The screen shows every warning already and must not be
  // scrolled while it runs, so the lines of single warnings are dropped
  // there, and the other lines wait for the end (placeBelowScreen).
  explicit DiagnosticSink(bool onLiveScreen) : onLiveScreen_(onLiveScreen) {}
  virtual ~DiagnosticSink() = default;
  DiagnosticSink(const DiagnosticSink&) = delete;
  DiagnosticSink& operator=(const DiagnosticSink&) = delete;

  // Whether the lines of single warnings are written: asked before one is
  // formatted.  Every other line is written in every case.
  bool warnings() const { return !onLiveScreen_; }
  // A whole line, given without its line end.  A line built in pieces is a
  // DiagnosticLine.
  void writeLine(std::string_view text);
  // Called once the run is done with the screen, before its last lines:
  // on the live screen's terminal, the lines held are written after
  // `lineEnds` line ends (lineEndsBelowText), so that they stand below the
  // final screen.  Elsewhere it changes nothing.
  void placeBelowScreen(int lineEnds) {
    if (onLiveScreen_) lineEndsFirst_ = lineEnds;
  }
  // Writes every line held.  Only the sink drops lines: where the stream
  // cannot take them (BufferedDiagnosticSink), or once silenced.
  void flush();
  // Whether standard error's reader has gone away (a closed pipe), as far
  // as seen yet: its lines are skipped from then on.
  virtual bool closedPipe() const = 0;
  // From now on no line is written, those held included: standard error
  // is a file the program reads (messages/standard_streams.h).
  void silence() {
    silenced_ = true;
    held_.clear();
  }

  static constexpr std::size_t kHeldBytes = 64 * 1024;

 protected:
  // The one call to where the lines go: `lines` are whole lines, each
  // ended by '\n' (none at all when nothing was held).
  virtual void send(std::string_view lines) = 0;
  // Storage for `bytes` of held lines, taken now.
  void reserveHeld(std::size_t bytes) { held_.reserve(bytes); }
  bool onLiveScreen_;

 private:
  friend class DiagnosticLine;
  // Ends the line being built.  Once the held lines reach kHeldBytes they
  // are written.
  void endLine() {
    held_.append('\n');
    if (held_.size() >= kHeldBytes) flush();
  }

  LineBuffer held_;
  int lineEndsFirst_ = 0;
  bool silenced_ = false;
};

// One line of standard error, begun when it is made and ended (its line
// end written, and the held lines flushed once they reach kHeldBytes) when
// it goes out of scope.  A message can only append to its own line: it
// cannot leave the line open for the next one, nor reach the lines held
// before it.
class DiagnosticLine {
 public:
  explicit DiagnosticLine(DiagnosticSink& sink) : sink_(sink) {}
  ~DiagnosticLine() { sink_.endLine(); }
  DiagnosticLine(const DiagnosticLine&) = delete;
  DiagnosticLine& operator=(const DiagnosticLine&) = delete;

  void append(std::string_view text) { sink_.held_.append(text); }
  // A string literal, all but its closing NUL: a few bytes whose count is
  // known where they are written, copied in place rather than by the call
  // that copies any text.
  template <std::size_t n>
  void append(const char (&literal)[n]) {
    sink_.held_.appendFixed<n - 1>(literal);
  }
  void appendDecimal(std::uint64_t n) { sink_.held_.appendDecimal(n); }
  // Each byte as its code page 437 glyph (LineBuffer::appendGlyphs).
  void appendGlyphs(std::string_view bytes) { sink_.held_.appendGlyphs(bytes); }
  void appendGlyphs(BlockReadableText text) {
    sink_.held_.appendGlyphsPadded(text.data, text.size);
  }
  // At most LineBuffer::kPieceBlock bytes, where that many are readable
  // (LineBuffer::appendPadded).
  void appendPadded(const char* text, std::size_t n) { sink_.held_.appendPadded(text, n); }
  void append(const PaddedText& text) { sink_.held_.append(text); }

 private:
  DiagnosticSink& sink_;
};

}  // namespace cardtag
