#include "platform/windows/windows_files.h"

#include <windows.h>

#include <algorithm>

#include "platform/dos_path.h"
#include "platform/host_files.h"
#include "platform/windows/windows_console_input.h"
#include "platform/windows/windows_text.h"
#include "platform/write_behind.h"

namespace cardtag {

namespace {

// ReadFile and WriteFile take a 32-bit count.
constexpr std::size_t kMaxTransfer = 1u << 30;

Failure lastFailure(FileOp op) { return failureFromWindowsError(GetLastError(), op); }

bool onDisk(HANDLE handle) { return GetFileType(handle) == FILE_TYPE_DISK; }

}  // namespace

// A file on disk is its volume's serial number and its index there.  A pipe
// or device has no such identity, and no other name reaches this open of
// it: the handle itself, apart from every volume, tells it.
Failure idOfHandle(void* handle, FileOp op, FileId& id) {
  if (!onDisk(handle)) {
    id = {~std::uint64_t{0}, reinterpret_cast<std::uintptr_t>(handle)};
    return kOk;
  }
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(handle, &info)) return lastFailure(op);
  id = {info.dwVolumeSerialNumber, (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
  return kOk;
}

namespace {

// A pipe is asked whether it has data before it is read, so that a writer
// that is slow, or never writes, does not hold up the run where Ctrl-C
// cannot reach it.
class WindowsInputFile : public InputFile {
 public:
  WindowsInputFile(HANDLE handle, std::string name)
      : handle_(handle), pipe_(GetFileType(handle) == FILE_TYPE_PIPE), name_(std::move(name)) {}
  ~WindowsInputFile() override { CloseHandle(handle_); }
  ReadResult read(char* buffer, std::size_t capacity) override {
    if (pipe_) {
      DWORD available = 0;
      if (!PeekNamedPipe(handle_, nullptr, 0, nullptr, &available, nullptr)) {
        // A pipe whose writer has gone is at its end.
        if (GetLastError() == ERROR_BROKEN_PIPE) return {};
        return {.failure = lastFailure(FileOp::read)};
      }
      if (available == 0) return {.noDataYet = true};
      capacity = std::min<std::size_t>(capacity, available);
    }
    DWORD n = 0;
    if (!ReadFile(handle_, buffer, static_cast<DWORD>(std::min(capacity, kMaxTransfer)), &n,
                  nullptr)) {
      if (GetLastError() != ERROR_BROKEN_PIPE) return {.failure = lastFailure(FileOp::read)};
      n = 0;
    }
    return {.got = n};
  }
  // A pipe has no event to wait on that says "data": it is looked at every
  // few milliseconds.
  Failure waitForData(int milliseconds) override {
    for (int waited = 0; pipe_ && waited < milliseconds; waited += kPipeLook) {
      DWORD available = 0;
      if (!PeekNamedPipe(handle_, nullptr, 0, nullptr, &available, nullptr) || available > 0) break;
      Sleep(kPipeLook);
    }
    return kOk;
  }
  Failure id(FileId& id) override { return idOfHandle(handle_, FileOp::read, id); }
  std::string_view hostName() const override { return name_; }

 private:
  static constexpr int kPipeLook = 5;
  HANDLE handle_;
  bool pipe_;
  std::string name_;
};

class WindowsRandomFile : public RandomFile {
 public:
  WindowsRandomFile(HANDLE handle, std::string name) : handle_(handle), name_(std::move(name)) {}
  ~WindowsRandomFile() override { CloseHandle(handle_); }
  Failure readAt(std::uint64_t offset, char* buffer, std::size_t n, std::size_t& got) override {
    got = 0;
    while (got < n) {
      const std::uint64_t at = offset + got;
      OVERLAPPED where{};
      where.Offset = static_cast<DWORD>(at);
      where.OffsetHigh = static_cast<DWORD>(at >> 32);
      DWORD r = 0;
      if (!ReadFile(handle_, buffer + got, static_cast<DWORD>(std::min(n - got, kMaxTransfer)), &r,
                    &where)) {
        if (GetLastError() == ERROR_HANDLE_EOF) break;
        return lastFailure(FileOp::read);
      }
      if (r == 0) break;
      got += r;
    }
    return kOk;
  }
  Failure id(FileId& id) override { return idOfHandle(handle_, FileOp::read, id); }
  std::string_view hostName() const override { return name_; }

 private:
  HANDLE handle_;
  std::string name_;
};

// A console, which only standard output can be here, gets wide characters
// (windows_text.h).
class WindowsOutputFile : public OutputFile {
 public:
  explicit WindowsOutputFile(HANDLE handle, std::string name = {})
      : handle_(handle), name_(std::move(name)), console_(isConsoleOutput(handle)) {}
  ~WindowsOutputFile() override {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }
  Failure id(FileId& id) override { return idOfHandle(handle_, FileOp::create, id); }
  std::string_view hostName() const override { return name_; }
  // The whole of the file's range, held until the handle closes.  A device
  // or pipe has no range to lock.
  Failure lock(HostNote& note) override {
    if (!onDisk(handle_)) return kOk;
    OVERLAPPED whole{};
    if (!LockFileEx(handle_, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD,
                    MAXDWORD, &whole))
      return lockFailureFromWindowsError(GetLastError(), note);
    return kOk;
  }
  Failure empty() override {
    if (!onDisk(handle_)) return kOk;
    LARGE_INTEGER start{};
    if (!SetFilePointerEx(handle_, start, nullptr, FILE_BEGIN) || !SetEndOfFile(handle_))
      return lastFailure(FileOp::create);
    return kOk;
  }
  // ERROR_DISK_FULL, for a write the host took no byte of, is code 61 as
  // well.
  Failure write(const char* data, std::size_t n) override {
    if (console_ && n > 0)
      return writeConsoleText(handle_, std::string_view(data, n)) ? kOk : lastFailure(FileOp::write);
    if (const unsigned long error = writeAll(handle_, data, n); error != 0)
      return failureFromWindowsError(error, FileOp::write);
    return kOk;
  }
  Failure close() override {
    const HANDLE handle = handle_;
    handle_ = INVALID_HANDLE_VALUE;
    if (handle != INVALID_HANDLE_VALUE && !CloseHandle(handle)) return lastFailure(FileOp::close);
    return kOk;
  }

 private:
  HANDLE handle_;
  std::string name_;
  bool console_;
};

bool driveExists(char drive) { return (GetLogicalDrives() >> (drive - 'A')) & 1u; }

// What Windows would not tell apart: a missing drive is only "path not
// found" to it, it accepts some bytes DOS refused, and it opens a device by
// a device's name.
Failure checkDosName(std::string_view name, std::wstring& wide) {
  char drive = 0;
  std::string_view rest;
  if (const Failure f = splitDrive(name, drive, rest); f != kOk) return f;
  if (drive != 0 && !driveExists(drive)) return kDeviceUnavailable;
  if (const Failure f = checkNameBytes(rest); f != kOk) return f;
  return wideFromOem(name, wide) ? kOk : kBadFileName;
}

// The name with each part that names something spelled as its folder
// holds it, so that DECK, which opens deck, is named deck, as the POSIX
// host names what it opened.  A part found only by another rule than the
// case of a to z (a short name) keeps the spelling given.
std::string spelledAsOnDisk(std::string_view name) {
  std::string spelled;
  std::size_t start = 0;
  if (name.size() >= 2 && name[1] == ':') {
    spelled.assign(name.substr(0, 2));
    start = 2;
  }
  while (start <= name.size()) {
    const std::size_t end = std::min(name.find_first_of("\\/", start), name.size());
    std::string part(name.substr(start, end - start));
    std::wstring wide;
    WIN32_FIND_DATAW found;
    if (!part.empty() && part != "." && part != ".." && wideFromOem(spelled + part, wide)) {
      const HANDLE search = FindFirstFileW(wide.c_str(), &found);
      if (search != INVALID_HANDLE_VALUE) {
        FindClose(search);
        const std::string onDisk = oemFromWide(found.cFileName);
        if (sameNameIgnoringCase(onDisk, part)) part = onDisk;
      }
    }
    spelled += part;
    if (end < name.size()) spelled += name[end];
    start = end + 1;
  }
  return spelled;
}

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

bool isDirectory(const std::wstring& wide) {
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// An existing file for reading.  A directory does not open without backup
// semantics, and Windows refuses it as access denied: code 75, as on DOS,
// told as a directory while the refusal is fresh.
Failure openForReading(std::string_view name, HANDLE& handle) {
  std::wstring wide;
  if (const Failure f = checkDosName(name, wide); f != kOk) return f;
  handle = CreateFileW(wide.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (handle != INVALID_HANDLE_VALUE) return kOk;
  const Failure refused = lastFailure(FileOp::openRead);
  if (refused.reason() == HostReason::permissionDenied && isDirectory(wide))
    return refused.because(HostReason::isDirectory);
  return refused;
}

}  // namespace

Failure WindowsFileSystem::openInput(std::string_view name, std::unique_ptr<InputFile>& file) {
  HANDLE handle = INVALID_HANDLE_VALUE;
  if (const Failure f = openForReading(name, handle); f != kOk) return f;
  if (isConsoleInput(handle))
    file = std::make_unique<WindowsConsoleInput>(handle, spelledAsOnDisk(name));
  else
    file = std::make_unique<WindowsInputFile>(handle, spelledAsOnDisk(name));
  return kOk;
}

Failure WindowsFileSystem::openRandom(std::string_view name, std::unique_ptr<RandomFile>& file) {
  HANDLE handle = INVALID_HANDLE_VALUE;
  if (const Failure f = openForReading(name, handle); f != kOk) return f;
  file = std::make_unique<WindowsRandomFile>(handle, spelledAsOnDisk(name));
  return kOk;
}

// Shared for reading and writing, so that another run opens it too and
// then finds it locked, and the deck open beside it does not refuse it.
Failure WindowsFileSystem::openOutput(std::string_view name, std::unique_ptr<OutputFile>& file) {
  std::wstring wide;
  if (const Failure f = checkDosName(name, wide); f != kOk) return f;
  const HANDLE handle = CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return lastFailure(FileOp::create);
  // From a writer thread of its own; the console's control handler has a
  // thread of its own too, so no signal has to be kept from it.
  file = std::make_unique<WriteBehindFile>(
      std::make_unique<WindowsOutputFile>(handle, spelledAsOnDisk(name)));
  return kOk;
}

std::string WindowsFileSystem::nameText(std::string_view name) { return utf8FromOem(name); }

namespace {

HANDLE openHostPath(const std::string& path, std::string& reason) {
  const HANDLE handle = CreateFileW(wideFromUtf8(path).c_str(), GENERIC_READ, kShareAll, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) reason = windowsErrorText(GetLastError());
  return handle;
}

}  // namespace

std::unique_ptr<RandomFile> openHostRandomFile(const std::string& path, std::string& reason) {
  const HANDLE handle = openHostPath(path, reason);
  if (handle == INVALID_HANDLE_VALUE) return nullptr;
  return std::make_unique<WindowsRandomFile>(handle, path);
}

std::unique_ptr<InputFile> openHostInputFile(const std::string& path, std::string& reason) {
  const HANDLE handle = openHostPath(path, reason);
  if (handle == INVALID_HANDLE_VALUE) return nullptr;
  return std::make_unique<WindowsInputFile>(handle, path);
}

unsigned long writeAll(void* handle, const char* data, std::size_t n) {
  while (n > 0) {
    DWORD w = 0;
    if (!WriteFile(handle, data, static_cast<DWORD>(std::min(n, kMaxTransfer)), &w, nullptr))
      return GetLastError();
    if (w == 0) return ERROR_DISK_FULL;
    data += w;
    n -= w;
  }
  return 0;
}

std::unique_ptr<OutputFile> standardOutputFile() {
  HANDLE own = INVALID_HANDLE_VALUE;
  const HANDLE process = GetCurrentProcess();
  if (!DuplicateHandle(process, GetStdHandle(STD_OUTPUT_HANDLE), process, &own, 0, FALSE,
                       DUPLICATE_SAME_ACCESS))
    own = INVALID_HANDLE_VALUE;
  return std::make_unique<WindowsOutputFile>(own);
}

}  // namespace cardtag
