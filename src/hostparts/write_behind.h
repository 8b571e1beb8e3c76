// An output file whose bytes reach the host from a writer thread of its
// own, in large blocks, while the program goes on producing the next ones.
//
// It wraps any OutputFile, so one implementation (std::thread and
// std::condition_variable) serves every host, and a host's own output file
// stays a plain one.  It is the only place the program runs a second
// thread.
//
// The contract, as seen through the OutputFile interface:
// - write() copies the bytes into the block being filled and returns; a
//   full block is handed to the thread, which writes it to the wrapped file
//   in one write().  There are two blocks, each taken when first used (a
//   run with no thread uses only one): while the thread writes one, the
//   program fills the other.  The block being filled is lent (lend()) while
//   it is empty; a write() of bytes built at its start hands it over as it
//   is, with no copy.
// - The wrapped file receives exactly the bytes given, in the order given,
//   in writes of one block each (the last one shorter).  The writer thread
//   is started by the second hand-off, before the close, of a block at
//   least half full and writes every block from then on; a block handed
//   over before that (and every block, when no thread could be started) is
//   written by the caller at its hand-off.  A small output, one short
//   block, or one block and one less than half full, costs no thread.
// - A refused write is never lost: it is returned by the next hand-off
//   (which waits for the block handed before; for a block the caller
//   writes, its own hand-off) or by close(), whichever comes first, and by
//   every write() and close() after that.  Once a write has failed no later
//   block is written, so the wrapped file holds a byte prefix of everything
//   given.  Whole lines given are whole lines written at every end that
//   reaches close().
// - hostName() is the wrapped file's.
// - id(), lock() and empty() go to the wrapped file at once, after the
//   thread has written what it was given (the run calls them before any
//   write).
// - close() hands over what is left, waits for the thread to write it,
//   stops the thread and closes the wrapped file: a write's failure first,
//   else the close's.  Dropping the object without close() stops the thread
//   after the block it is writing and drops what was not yet handed over.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <thread>

#include "host/files.h"

namespace cardtag {

class WriteBehindFile : public OutputFile {
 public:
  // 896 KiB: the two blocks a long run holds take 256 KB less of its peak
  // memory than blocks of 1 MiB (3968 KB for a deck of 1,000,000 lines with
  // the addresses not randomised, from 4224), for 15% more writes.
  static constexpr std::size_t kBlockSize = 7 << 17;

  explicit WriteBehindFile(std::unique_ptr<OutputFile> file, std::size_t blockSize = kBlockSize);
  ~WriteBehindFile() override;

  Failure id(FileId& id) override;
  std::string_view hostName() const override { return file_->hostName(); }
  Failure lock(HostNote& note) override;
  Failure empty(std::uint64_t& emptied) override;
  Failure write(const char* data, std::size_t n) override;
  Failure close() override;
  std::span<char> lend() override;

 private:
  // Waits until the thread is idle, then gives it the filled block.
  Failure handOff();
  // Block 0 or 1, taken when first asked for.
  char* block(int which);
  void startThread();
  // Waits until the thread has written what it was given.
  void settle();
  // Waits until the thread is idle; the failure it has met, if any.
  Failure waitIdle(std::unique_lock<std::mutex>& lock);
  void writerLoop();

  std::unique_ptr<OutputFile> file_;
  const std::size_t blockSize_;
  std::unique_ptr<char[]> blocks_[2];
  int filling_ = 0;        // the block the caller fills
  std::size_t used_ = 0;   // bytes in it
  Failure failure_ = kOk;  // the first failure met, kept for every later call
  bool closed_ = false;

  // Shared with the writer thread, under mutex_.
  std::mutex mutex_;
  std::condition_variable changed_;
  const char* pending_ = nullptr;  // a block handed over and not yet written
  std::size_t pendingSize_ = 0;
  Failure written_ = kOk;  // the thread's first failure
  bool stop_ = false;
  std::thread thread_;
  int largeHandOffs_ = 0;  // blocks at least half full handed over so far
  bool threadTried_ = false;
  bool threaded_ = false;
};

}  // namespace cardtag
