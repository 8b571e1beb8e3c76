// Standard error: one line for every failing end and every warning, for
// scripts, logs and editors, and the notes that the screen does not show.
//
// An interface because the host decides where the lines go and whether the
// live screen already shows them, and tests record the lines instead.
#pragma once

#include <cstddef>
#include <string_view>

namespace cardtag {

class DiagnosticSink {
 public:
  virtual ~DiagnosticSink() = default;
  // False when reports are dropped: standard output and standard error are
  // the terminal that shows the live screen, which shows them already and
  // must not be scrolled.  Asked before a report is formatted.
  virtual bool reporting() = 0;
  // A failing end, a warning or the closing count: one line, given without
  // its line end.  Dropped unless reporting().
  virtual void report(std::string_view line) = 0;
  // The same, written straight into the held lines: a deck can warn on
  // every line, and a copy per warning is then a good part of its cost.
  // reportSpace(used, more) gives the start of the report being written,
  // whose first `used` bytes were written already, with room for `more`
  // bytes after them; it may move those bytes, so every pointer it gave
  // before is stale.  endReport(used) ends that report, of `used` bytes,
  // as report() would end it.  Only while reporting().
  //
  // Both are inline and call the sink only when the room it lent is not
  // enough or a report passes the mark it set (see lendRoom): a warning
  // then costs no call at all.
  char* reportSpace(std::size_t used, std::size_t more) {
    if (used + more < static_cast<std::size_t>(roomEnd_ - roomStart_)) return roomStart_;
    return moreRoom(used, more);
  }
  void endReport(std::size_t used) {
    roomStart_[used] = '\n';
    roomStart_ += used + 1;
    if (roomStart_ > mark_) reportsPastMark();
  }
  // A line the screen does not show: written in every case.
  virtual void note(std::string_view line) = 0;
  // Sends every line still held back; called once, at the very end.
  virtual void flush() = 0;

 protected:
  // The room the sink lends: the next report starts at `start`, the bytes
  // to `end` are free, and a report whose line end lies at `mark` or past
  // it is told to reportsPastMark.  The line end takes a byte of the room:
  // reportSpace grants it only with one byte to spare.  An empty room sends
  // every reportSpace to moreRoom.
  void lendRoom(char* start, char* end, char* mark) {
    roomStart_ = start;
    roomEnd_ = end;
    mark_ = mark;
  }
  // Where the next report would start.
  char* roomStart() const { return roomStart_; }
  // The room lent is too small: lend one of used + more bytes and a byte
  // for the line end at least, holding the report's first `used` bytes at
  // its start, and return that start.
  virtual char* moreRoom(std::size_t used, std::size_t more) = 0;
  // A report and its line end were written past the mark, up to
  // roomStart().
  virtual void reportsPastMark() = 0;

 private:
  char* roomStart_ = nullptr;
  char* roomEnd_ = nullptr;
  char* mark_ = nullptr;
};

}  // namespace cardtag
