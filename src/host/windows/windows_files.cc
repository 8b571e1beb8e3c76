#include "host/windows/windows_files.h"

#include <windows.h>

#include <algorithm>

#include "base/dos_path.h"
#include "host/windows/windows_console_input.h"
#include "host/windows/windows_errors.h"
#include "host/windows/windows_open.h"
#include "host/windows/windows_text.h"
#include "hostparts/replacement.h"
#include "hostparts/write_behind.h"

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
  WindowsInputFile(OwnedHandle handle, std::string name)
      : owned_(std::move(handle)),
        handle_(owned_.get()),
        pipe_(GetFileType(handle_) == FILE_TYPE_PIPE),
        name_(std::move(name)) {}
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
  OwnedHandle owned_;
  HANDLE handle_;
  bool pipe_;
  std::string name_;
};

class WindowsRandomFile : public RandomFile {
 public:
  WindowsRandomFile(OwnedHandle handle, std::string name)
      : owned_(std::move(handle)), handle_(owned_.get()), name_(std::move(name)) {}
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
  OwnedHandle owned_;
  HANDLE handle_;
  std::string name_;
};

// A console, which only standard output can be here, gets wide characters
// (windows_text.h).
class WindowsOutputFile : public OutputFile {
 public:
  explicit WindowsOutputFile(OwnedHandle handle, std::string name = {})
      : handle_(std::move(handle)),
        name_(std::move(name)),
        console_(isConsoleOutput(handle_.get())) {}
  Failure id(FileId& id) override { return idOfHandle(handle_.get(), FileOp::create, id); }
  std::string_view hostName() const override { return name_; }
  // The whole of the file's range, held until the handle closes.  A device
  // or pipe has no range to lock.
  Failure lock(HostNote& note) override {
    if (!onDisk(handle_.get())) return kOk;
    OVERLAPPED whole{};
    if (!LockFileEx(handle_.get(), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD,
                    MAXDWORD, &whole))
      return lockFailureFromWindowsError(GetLastError(), note);
    return kOk;
  }
  Failure empty(std::uint64_t& emptied) override {
    emptied = 0;
    if (!onDisk(handle_.get())) return kOk;
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(handle_.get(), &size)) return lastFailure(FileOp::create);
    LARGE_INTEGER start{};
    if (!SetFilePointerEx(handle_.get(), start, nullptr, FILE_BEGIN) ||
        !SetEndOfFile(handle_.get()))
      return lastFailure(FileOp::create);
    emptied = static_cast<std::uint64_t>(size.QuadPart);
    return kOk;
  }
  // ERROR_DISK_FULL, for a write the host took no byte of, is code 61 as
  // well.
  Failure write(const char* data, std::size_t n) override {
    if (console_ && n > 0)
      return writeConsoleText(handle_.get(), std::string_view(data, n))
                 ? kOk
                 : lastFailure(FileOp::write);
    if (const unsigned long error = writeAll(handle_.get(), data, n); error != 0)
      return failureFromWindowsError(error, FileOp::write);
    return kOk;
  }
  Failure close() override { return handle_.close() ? kOk : lastFailure(FileOp::close); }

 private:
  OwnedHandle handle_;
  std::string name_;
  bool console_;
};

// The name beside the file is made here alone (writeNewAlone: windows_open.h),
// moved over the file once it is whole.  The console's stops are taken
// while it is open (stop_requests.h: StopsTaken).
class WindowsReplacingFile : public ReplacingFile {
 public:
  explicit WindowsReplacingFile(std::wstring target) : target_(std::move(target)) {}
  ~WindowsReplacingFile() override {
    handle_.close();
    if (!beside_.empty() && !committed_) DeleteFileW(beside_.c_str());
  }

  Failure open() {
    const std::size_t cut = target_.find_last_of(L"\\/:");
    const std::size_t nameAt = cut == std::wstring::npos ? 0 : cut + 1;
    const std::wstring_view name = std::wstring_view(target_).substr(nameAt);
    for (int tries = 0; tries < kMostTries; ++tries) {
      std::wstring beside = target_.substr(0, nameAt) + besideFileName<wchar_t>(name, nextUnique());
      handle_ = openFile(beside, Opening::writeNewAlone);
      if (handle_.valid()) {
        beside_ = std::move(beside);
        return kOk;
      }
      if (GetLastError() != ERROR_FILE_EXISTS) return lastFailure(FileOp::create);
    }
    return lastFailure(FileOp::create);
  }

  Failure write(const char* data, std::size_t n) override {
    return writeUnlessStopped(data, n, [this](const char* piece, std::size_t size) {
      const unsigned long error = writeAll(handle_.get(), piece, size);
      return error == 0 ? kOk : failureFromWindowsError(error, FileOp::write);
    });
  }

  Failure commit() override {
    if (stopRequested()) return kBreakPending;
    if (!handle_.close()) return lastFailure(FileOp::close);
    if (!MoveFileExW(beside_.c_str(), target_.c_str(), MOVEFILE_REPLACE_EXISTING))
      return lastFailure(FileOp::create);
    committed_ = true;
    return kOk;
  }

 private:
  static constexpr int kMostTries = 100;

  // Six characters a second run at the same moment will not pick.
  static std::uint64_t nextUnique() {
    static std::uint64_t tried = 0;
    LARGE_INTEGER now{};
    QueryPerformanceCounter(&now);
    return static_cast<std::uint64_t>(now.QuadPart) ^
           (std::uint64_t{GetCurrentProcessId()} << 40) ^ ++tried;
  }

  // First: taken before the file beside is made, given back after it is
  // removed.
  StopsTaken stops_;
  std::wstring target_;
  std::wstring beside_;
  OwnedHandle handle_;
  bool committed_ = false;
};

bool driveExists(char drive) { return (GetLogicalDrives() >> (drive - 'A')) & 1u; }

// What Windows would not tell apart: a missing drive is only "path not
// found" to it, it accepts some bytes DOS refused, and it opens a device by
// a device's name.
Failure checkDosName(const TypedNames& typed, std::string_view name, std::wstring& wide) {
  if (typed.typedNameOf(name)) return kBadFileName.because(HostReason::notInCodePage);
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

bool isDirectory(const std::wstring& wide) {
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// An existing file for reading.  A directory does not open without backup
// semantics, and Windows refuses it as access denied: code 75, as on DOS,
// told as a directory while the refusal is fresh.
Failure openForReading(const TypedNames& typed, std::string_view name, OwnedHandle& handle) {
  std::wstring wide;
  if (const Failure f = checkDosName(typed, name, wide); f != kOk) return f;
  handle = openFile(wide, Opening::readShared);
  if (handle.valid()) return kOk;
  const Failure refused = lastFailure(FileOp::openRead);
  if (refused.reason() == HostReason::permissionDenied && isDirectory(wide))
    return refused.because(HostReason::isDirectory);
  return refused;
}

}  // namespace

Failure WindowsFileSystem::openInput(std::string_view name, std::unique_ptr<InputFile>& file) {
  OwnedHandle handle;
  if (const Failure f = openForReading(typedNames, name, handle); f != kOk) return f;
  if (isConsoleInput(handle.get()))
    file = std::make_unique<WindowsConsoleInput>(std::move(handle), spelledAsOnDisk(name));
  else
    file = std::make_unique<WindowsInputFile>(std::move(handle), spelledAsOnDisk(name));
  return kOk;
}

Failure WindowsFileSystem::openRandom(std::string_view name, std::unique_ptr<RandomFile>& file) {
  OwnedHandle handle;
  if (const Failure f = openForReading(typedNames, name, handle); f != kOk) return f;
  file = std::make_unique<WindowsRandomFile>(std::move(handle), spelledAsOnDisk(name));
  return kOk;
}

Failure WindowsFileSystem::openOutput(std::string_view name, std::unique_ptr<OutputFile>& file) {
  std::wstring wide;
  if (const Failure f = checkDosName(typedNames, name, wide); f != kOk) return f;
  OwnedHandle handle = openFile(wide, Opening::writeOutput);
  if (!handle.valid()) return lastFailure(FileOp::create);
  // From a writer thread of its own; the console's control handler has a
  // thread of its own too, so no signal has to be kept from it.
  file = std::make_unique<WriteBehindFile>(
      std::make_unique<WindowsOutputFile>(std::move(handle), spelledAsOnDisk(name)));
  return kOk;
}

std::string WindowsFileSystem::failedName(std::string_view name, bool toCreate) {
  std::wstring wide;
  if (checkDosName(typedNames, name, wide) != kOk) return {};
  if (GetFileAttributesW(wide.c_str()) != INVALID_FILE_ATTRIBUTES) return spelledAsOnDisk(name);
  if (!toCreate) return {};
  const std::size_t slash = wide.find_last_of(L"\\/");
  if (slash != std::wstring::npos && slash > 0 && wide[slash - 1] != L':' &&
      GetFileAttributesW(wide.substr(0, slash).c_str()) == INVALID_FILE_ATTRIBUTES)
    return {};
  return spelledAsOnDisk(name);
}

Failure WindowsFileSystem::openReplacement(std::string_view name,
                                           std::unique_ptr<ReplacingFile>& file) {
  std::wstring target;
  if (const Failure f = checkDosName(typedNames, name, target); f != kOk) return f;
  // The file beside is named as the folder spells the file, as on POSIX.
  if (std::wstring spelled; wideFromOem(spelledAsOnDisk(name), spelled)) target = std::move(spelled);
  auto replacing = std::make_unique<WindowsReplacingFile>(std::move(target));
  if (const Failure f = replacing->open(); f != kOk) return f;
  file = std::move(replacing);
  return kOk;
}

bool WindowsFileSystem::standardStreamId(StandardStream stream, FileId& id) {
  const HANDLE handle =
      GetStdHandle(stream == StandardStream::output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && onDisk(handle) &&
         idOfHandle(handle, FileOp::write, id) == kOk;
}

std::string WindowsFileSystem::nameText(std::string_view name) {
  if (std::optional<std::string> typed = typedNames.typedNameOf(name)) return *std::move(typed);
  return utf8FromOem(name);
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

}  // namespace cardtag
