#include "host/windows/windows_open.h"

#include <windows.h>

#include <cstddef>
#include <iterator>

namespace cardtag {

OwnedHandle& OwnedHandle::operator=(OwnedHandle&& other) noexcept {
  if (this != &other) {
    close();
    handle_ = other.release();
  }
  return *this;
}

void* OwnedHandle::release() {
  void* const handle = handle_;
  handle_ = kInvalid;
  return handle;
}

bool OwnedHandle::close() {
  const HANDLE handle = release();
  return handle == INVALID_HANDLE_VALUE || CloseHandle(handle);
}

namespace {

struct OpenMode {
  Opening how;
  DWORD access;
  DWORD share;
  DWORD disposition;
  DWORD flags;
};

constexpr DWORD kShareEverything = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// One row for each Opening, in its order.
constexpr OpenMode kModes[] = {
    // readShared: read only, and shared with every other opener, writers and
    // deleters too, as DOS let a deck be read while another program had it
    // open; the deck is read once from start to end.
    {Opening::readShared, GENERIC_READ, kShareEverything, OPEN_EXISTING,
     FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN},
    // writeOutput: shared for reading and writing, so that a second run
    // opens it too and then finds it locked (LockFileEx), and a deck open
    // beside it does not refuse it; not for deleting, which would take the
    // name from under the run.
    {Opening::writeOutput, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_ALWAYS,
     FILE_ATTRIBUTE_NORMAL},
    // writeNewAlone: made here and nowhere else (an existing file of the
    // name is refused, not written over), and shared with nobody while it
    // is written: no one reads it half made before it takes the name of
    // the file it replaces (FileSystem::openReplacement).
    {Opening::writeNewAlone, GENERIC_WRITE, 0, CREATE_NEW, FILE_ATTRIBUTE_NORMAL},
};
static_assert(std::size(kModes) == static_cast<std::size_t>(Opening::count),
              "every Opening has its row");
static_assert(
    [] {
      for (std::size_t i = 0; i < std::size(kModes); ++i) {
        if (kModes[i].how != static_cast<Opening>(i)) return false;
      }
      return true;
    }(),
    "the rows stand in the order of their Openings");

}  // namespace

OwnedHandle openFile(const std::wstring& wide, Opening how) {
  const OpenMode& mode = kModes[static_cast<std::size_t>(how)];
  return OwnedHandle(CreateFileW(wide.c_str(), mode.access, mode.share, nullptr, mode.disposition,
                                 mode.flags, nullptr));
}

}  // namespace cardtag
