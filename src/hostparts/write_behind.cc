#include "hostparts/write_behind.h"

#include <cstring>
#include <system_error>

#include "host/thread_signals.h"

namespace cardtag {

WriteBehindFile::WriteBehindFile(std::unique_ptr<OutputFile> file, std::size_t blockSize)
    : file_(std::move(file)), blockSize_(blockSize) {}

// A run that writes nothing takes no block, and one with no thread only
// the first: the caller fills the same block again after writing it.
char* WriteBehindFile::block(int which) {
  if (!blocks_[which]) blocks_[which] = std::make_unique_for_overwrite<char[]>(blockSize_);
  return blocks_[which].get();
}

void WriteBehindFile::startThread() {
  // Taken first: when there is no room, nothing has changed.
  (void)block(filling_ ^ 1);
  threadTried_ = true;
  // The thread starts with no signal to take (host/thread_signals.h).
  const SignalsHeldForNewThread held;
  try {
    thread_ = std::thread([this] { writerLoop(); });
    threaded_ = true;
  } catch (const std::system_error&) {
    // The host will not give a thread (a process limit): every block is
    // then written by the caller as it is handed over.
  }
}

WriteBehindFile::~WriteBehindFile() {
  if (!threaded_) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void WriteBehindFile::writerLoop() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return pending_ != nullptr || stop_; });
    if (stop_) return;
    const char* data = pending_;
    const std::size_t n = pendingSize_;
    const bool failedBefore = written_ != kOk;
    lock.unlock();
    const Failure f = failedBefore ? kOk : file_->write(data, n);
    lock.lock();
    if (written_ == kOk) written_ = f;
    pending_ = nullptr;
    changed_.notify_all();
  }
}

Failure WriteBehindFile::waitIdle(std::unique_lock<std::mutex>& lock) {
  changed_.wait(lock, [this] { return pending_ == nullptr; });
  if (failure_ == kOk) failure_ = written_;
  return failure_;
}

Failure WriteBehindFile::handOff() {
  const std::size_t n = used_;
  // A thread pays only when it overlaps a write with the filling of the
  // next block: not for a small output, one block less than half full, nor
  // for the first block at least half full (a deck of ten thousand lines is
  // one such block), nor at the close.
  if (!threadTried_ && !closed_ && n >= blockSize_ / 2 && largeHandOffs_++ > 0) startThread();
  used_ = 0;
  if (!threaded_) {
    if (failure_ == kOk && n > 0) failure_ = file_->write(blocks_[filling_].get(), n);
    return failure_;
  }
  std::unique_lock<std::mutex> lock(mutex_);
  // A block after a failed one is never written: the file keeps a prefix.
  if (waitIdle(lock) != kOk || n == 0) return failure_;
  pending_ = blocks_[filling_].get();
  pendingSize_ = n;
  filling_ ^= 1;
  lock.unlock();
  changed_.notify_all();
  return kOk;
}

// The run asks these before it writes; waiting first keeps them in order
// with the writes all the same.
Failure WriteBehindFile::id(FileId& id) {
  settle();
  return file_->id(id);
}

Failure WriteBehindFile::lock(HostNote& note) {
  settle();
  return file_->lock(note);
}

Failure WriteBehindFile::empty(std::uint64_t& emptied) {
  settle();
  return file_->empty(emptied);
}

void WriteBehindFile::settle() {
  if (!threaded_) return;
  std::unique_lock<std::mutex> lock(mutex_);
  (void)waitIdle(lock);
}

Failure WriteBehindFile::write(const char* data, std::size_t n) {
  if (failure_ != kOk) return failure_;
  if (data == blocks_[filling_].get() && used_ == 0 && n <= blockSize_) {
    used_ = n;  // built in the lent block
    return handOff();
  }
  while (n > 0) {
    char* const block = this->block(filling_);
    const std::size_t room = blockSize_ - used_;
    const std::size_t taken = n < room ? n : room;
    std::memcpy(block + used_, data, taken);
    used_ += taken;
    data += taken;
    n -= taken;
    if (used_ == blockSize_) {
      if (const Failure f = handOff(); f != kOk) return f;
    }
  }
  return kOk;
}

std::span<char> WriteBehindFile::lend() {
  if (used_ != 0 || closed_ || failure_ != kOk) return {};
  return {block(filling_), blockSize_};
}

Failure WriteBehindFile::close() {
  if (closed_) return failure_;
  closed_ = true;
  (void)handOff();
  if (threaded_) {
    std::unique_lock<std::mutex> lock(mutex_);
    (void)waitIdle(lock);
    stop_ = true;
    lock.unlock();
    changed_.notify_all();
    thread_.join();
    threaded_ = false;
  }
  const Failure closed = file_->close();
  if (failure_ == kOk) failure_ = closed;
  return failure_;
}

}  // namespace cardtag
