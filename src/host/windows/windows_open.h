// Every file the Windows host opens is opened here, in one of a few named
// ways, and held by an OwnedHandle, which closes it.
//
// Each way names, in one row of windows_open.cc, the access it asks for,
// what it lets other openers do meanwhile (its share mode), and why.
#pragma once

#include <cstdint>
#include <string>

namespace cardtag {

// A handle that closes when it goes: moved, never copied.  Empty holds
// INVALID_HANDLE_VALUE.
class OwnedHandle {
 public:
  OwnedHandle() = default;
  explicit OwnedHandle(void* handle) : handle_(handle) {}
  OwnedHandle(OwnedHandle&& other) noexcept : handle_(other.release()) {}
  OwnedHandle& operator=(OwnedHandle&& other) noexcept;
  OwnedHandle(const OwnedHandle&) = delete;
  OwnedHandle& operator=(const OwnedHandle&) = delete;
  ~OwnedHandle() { close(); }

  [[nodiscard]] bool valid() const { return handle_ != kInvalid; }
  [[nodiscard]] void* get() const { return handle_; }
  // Lets go of the handle without closing it.
  void* release();
  // Closes it now, leaving this empty; false, with GetLastError() set, when
  // the host refused (a write it held back failed).  Empty is true.
  bool close();

 private:
  static inline void* const kInvalid = reinterpret_cast<void*>(~std::uintptr_t{0});
  void* handle_ = kInvalid;
};

// The ways a file is opened.
enum class Opening {
  readShared,     // an existing file read from start to end: a deck, a table
  writeOutput,    // the output, made when missing, kept when there
  writeNewAlone,  // a file made whole before it takes another's name
  count,          // not a way: how many there are
};

// `wide` opened the way `how` says; an empty handle, with GetLastError()
// set, when Windows refused.
OwnedHandle openFile(const std::wstring& wide, Opening how);

}  // namespace cardtag
