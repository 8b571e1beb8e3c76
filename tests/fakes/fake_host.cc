/*
 * Keeps a host's files in memory as maps from name to bytes, and fails chosen operations on
 * demand. An open goes through beginOpen(), which logs it and asks step() whether it fails; only
 * then is a file object made and afterOpen called. The file objects refer back to their
 * FakeFileSystem, so it must outlive them, and they pass their own operations through step(),
 * which gives the whole run one operation count. Input and random files read a copy taken at the
 * open, output files change the shared map at each write, and a replacement changes it only at its
 * commit.
 */
#include "fakes/fake_host.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <new>

namespace cardtag {

namespace {

class FakeInputFile : public InputFile {
 public:
  // The map is looked up with name_, as name has already been moved from. This relies on name_
  // being declared before data_.
  FakeInputFile(FakeFileSystem& fs, std::string name)
      : fs_(fs), name_(std::move(name)), data_(fs.files[name_]) {}
  ReadResult read(char* buffer, std::size_t capacity) override {
    // A read that finds no data still counts as an operation, since step() comes first.
    if (const Failure f = fs_.step("read " + name_); f != kOk) return {.failure = f};
    // With readsWithoutData at 2, two reads answer noDataYet and the third gives data and resets
    // dry_, so the next block is again preceded by two dry reads.
    if (dry_ < fs_.readsWithoutData) {
      ++dry_;
      return {.noDataYet = true};
    }
    dry_ = 0;
    // offset_ never passes the size, so the subtraction cannot wrap; at the end got is 0.
    const std::size_t got = std::min({capacity, data_.size() - offset_, fs_.readLimit});
    std::memcpy(buffer, data_.data() + offset_, got);
    offset_ += got;
    return {.got = got};
  }
  Failure waitForData(int) override {
    ++fs_.waits;
    return fs_.step("wait " + name_);
  }
  Failure id(FileId& id) override {
    id = id_;
    return fs_.step("id " + name_);
  }
  std::string_view hostName() const override { return hostName_; }

 private:
  FakeFileSystem& fs_;
  std::string name_;
  std::string data_;
  // Taken once at the open, so a later commit that drops the name's alias does not change the
  // identity of a file already open.
  FileId id_ = fs_.idFor(name_);
  std::string hostName_ = fs_.hostNameOf(name_);
  std::size_t offset_ = 0;
  int dry_ = 0;
};

class FakeRandomFile : public RandomFile {
 public:
  FakeRandomFile(FakeFileSystem& fs, std::string name)
      : fs_(fs), name_(std::move(name)), data_(fs.files[name_]) {}
  Failure readAt(std::uint64_t offset, char* buffer, std::size_t n, std::size_t& got) override {
    if (const Failure f = fs_.step("read " + name_); f != kOk) return f;
    // The comparison comes first because the unsigned subtraction would wrap past the end. With 10
    // bytes, offset 8 and n 4, got is 2; at offset 10 it is 0, and the read still succeeds.
    got = offset >= data_.size() ? 0 : std::min<std::size_t>(n, data_.size() - offset);
    if (got > 0) std::memcpy(buffer, data_.data() + offset, got);
    return kOk;
  }
  Failure id(FileId& id) override {
    id = id_;
    return fs_.step("id " + name_);
  }
  std::string_view hostName() const override { return hostName_; }

 private:
  FakeFileSystem& fs_;
  std::string name_;
  std::string data_;
  FileId id_ = fs_.idFor(name_);
  std::string hostName_ = fs_.hostNameOf(name_);
};

class FakeOutputFile : public OutputFile {
 public:
  FakeOutputFile(FakeFileSystem& fs, std::string name, std::string hostName)
      : fs_(fs), name_(std::move(name)), hostName_(std::move(hostName)) {}
  Failure id(FileId& id) override {
    id = fs_.idFor(name_);
    return fs_.step("id " + name_);
  }
  std::string_view hostName() const override { return hostName_; }
  Failure lock(HostNote& note) override {
    fs_.log.push_back("lock " + name_);
    if (const Failure f = fs_.step("lock " + name_); f != kOk) return f;
    // A file that cannot be locked only sets the note; the call fails only if the name is also in
    // lockedElsewhere.
    if (fs_.cannotLock.count(name_) != 0) note = HostNote::cannotLock;
    return fs_.lockedElsewhere.count(name_) != 0 ? kPermissionDenied : kOk;
  }
  // Reports the size the file had, or 0 on failure. position_ is not moved back, so emptying
  // belongs before the first write: replace() throws when its position is beyond the end.
  Failure empty(std::uint64_t& emptied) override {
    emptied = 0;
    fs_.log.push_back("empty " + name_);
    if (const Failure f = fs_.step("empty " + name_); f != kOk) return f;
    emptied = fs_.files[name_].size();
    fs_.files[name_].clear();
    return kOk;
  }
  // Writes over what is there, from the start, as a file opened for
  // writing does: output that was never emptied shows its old tail.
  Failure write(const char* data, std::size_t n) override {
    if (const Failure f = fs_.step("write " + name_); f != kOk) return f;
    // Writing "xy" at the start of "ABCDEF" leaves "xyCDEF"; at the end of the string, replace()
    // appends.
    fs_.files[name_].replace(position_, n, data, n);
    position_ += n;
    return kOk;
  }
  Failure close() override {
    if (fs_.duringClose) fs_.duringClose(name_);
    fs_.log.push_back("close " + name_);
    return fs_.step("close " + name_);
  }

 private:
  FakeFileSystem& fs_;
  std::string name_;
  std::string hostName_;
  std::size_t position_ = 0;
};

class FakeReplacingFile : public ReplacingFile {
 public:
  FakeReplacingFile(FakeFileSystem& fs, std::string name) : fs_(fs), name_(std::move(name)) {
    fs_.beside.insert(name_);
  }
  ~FakeReplacingFile() override {
    // A commit that was stopped or failed leaves committed_ false, so it is logged as abandoned
    // too.
    if (!committed_) fs_.log.push_back("abandon " + name_);
    fs_.beside.erase(name_);
  }
  Failure write(const char* data, std::size_t n) override {
    // A pending stop is answered before step(), so the refused write is not counted as an
    // operation.
    if (stopped()) return kBreakPending;
    if (const Failure f = fs_.step("write beside " + name_); f != kOk) return f;
    bytes_.append(data, n);
    return kOk;
  }
  Failure commit() override {
    if (stopped()) return kBreakPending;
    if (const Failure f = fs_.step("commit " + name_); f != kOk) return f;
    fs_.log.push_back("commit " + name_);
    // The name now reaches a new file, whatever it reached before.
    fs_.sameFile.erase(name_);
    fs_.files[name_] = std::move(bytes_);
    committed_ = true;
    return kOk;
  }

 private:
  bool stopped() { return fs_.keyboard != nullptr && fs_.keyboard->breakPending(); }

  FakeFileSystem& fs_;
  std::string name_;
  std::string bytes_;
  bool committed_ = false;
};

}  // namespace

Failure FakeFileSystem::step(const std::string& label) {
  ++operations;
  ++done[label];
  if (label == outOfMemoryAt) {
    // Cleared before the throw, so that a later operation with the same label goes through.
    outOfMemoryAt.clear();
    throw std::bad_alloc();
  }
  if (operations == failOperation) return injectedCode;
  // The countdown moves only on a matching label: with failAtCount 2 the first match leaves 1 and
  // the second reaches 0 and fails. Later matches go below 0 and pass, whereas an entry in
  // failures fails every time.
  if (!failAt.empty() && label == failAt && --failAtCount == 0) return injectedCode;
  const auto fail = failures.find(label);
  return fail == failures.end() ? kOk : fail->second;
}

std::string FakeFileSystem::hostNameOf(const std::string& name) const {
  const auto found = hostNames.find(name);
  return found == hostNames.end() ? name : found->second;
}

std::string FakeFileSystem::failedName(std::string_view name, bool) {
  const auto found = hostNames.find(std::string(name));
  return found == hostNames.end() ? std::string() : found->second;
}

FileId FakeFileSystem::idFor(const std::string& name) const {
  // Aliases are followed one step only: with sameFile holding A to B, both A and B get the hash of
  // "B".
  const auto alias = sameFile.find(name);
  const std::string& canonical = alias == sameFile.end() ? name : alias->second;
  return {1, std::hash<std::string>{}(canonical)};
}

Failure FakeFileSystem::beginOpen(const std::string& what, const std::string& name) {
  // Logged before anything can fail, so the log also shows opens that failed. An injected failure
  // wins over directories, and that over openFailures.
  log.push_back(what + " " + name);
  if (const Failure f = step(what + " " + name); f != kOk) return f;
  if (directories.count(name) != 0) return kPathFileAccessError.because(HostReason::isDirectory);
  const auto fail = openFailures.find(name);
  return fail == openFailures.end() ? kOk : fail->second;
}

Failure FakeFileSystem::openInput(std::string_view name, std::unique_ptr<InputFile>& file) {
  const std::string key(name);
  if (const Failure f = beginOpen("open", key); f != kOk) return f;
  if (files.find(key) == files.end()) return kFileNotFound;
  file = std::make_unique<FakeInputFile>(*this, key);
  if (afterOpen) afterOpen("open " + key);
  return kOk;
}

Failure FakeFileSystem::openRandom(std::string_view name, std::unique_ptr<RandomFile>& file) {
  const std::string key(name);
  if (const Failure f = beginOpen("open raw", key); f != kOk) return f;
  if (files.find(key) == files.end()) return kFileNotFound;
  file = std::make_unique<FakeRandomFile>(*this, key);
  if (afterOpen) afterOpen("open raw " + key);
  return kOk;
}

Failure FakeFileSystem::openOutput(std::string_view name, std::unique_ptr<OutputFile>& file) {
  const std::string key(name);
  if (const Failure f = beginOpen("open out", key); f != kOk) return f;
  const auto alias = sameFile.find(key);
  const std::string& target = alias == sameFile.end() ? key : alias->second;
  // Creates an empty file if there is none and leaves existing bytes alone; only empty() clears
  // them.
  files[target];
  // The open is logged under the name asked for, but later operations carry the alias's target:
  // with OUT an alias of DECK, "open out OUT" is followed by "lock DECK".
  file = std::make_unique<FakeOutputFile>(*this, target, hostNameOf(key));
  if (afterOpen) afterOpen("open out " + key);
  return kOk;
}

Failure FakeFileSystem::openReplacement(std::string_view name,
                                        std::unique_ptr<ReplacingFile>& file) {
  const std::string key(name);
  if (const Failure f = beginOpen("replace", key); f != kOk) return f;
  file = std::make_unique<FakeReplacingFile>(*this, key);
  if (afterOpen) afterOpen("replace " + key);
  return kOk;
}

bool FakeFileSystem::standardStreamId(StandardStream stream, FileId& id) {
  const std::string& name = stream == StandardStream::output ? standardOutput : standardError;
  if (name.empty()) return false;
  id = idFor(name);
  return true;
}

std::string FakeEnvironment::get(std::string_view name) {
  const auto found = variables.find(std::string(name));
  return found == variables.end() ? std::string() : found->second;
}

void FakeDiagnostics::send(std::string_view lines) {
  ++flushes;
  while (!lines.empty()) {
    const std::size_t end = lines.find('\n');
    // Without a newline, end is npos and substr() takes the rest. "a\n\n" gives "a" and an empty
    // line; the final newline adds no further one.
    written.emplace_back(lines.substr(0, end));
    lines.remove_prefix(end == std::string_view::npos ? lines.size() : end + 1);
  }
}

}  // namespace cardtag
