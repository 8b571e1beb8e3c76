/*
 * Reads a whole host file together with its identity, and replaces a host file by way of a
 * temporary one. The identity a read returns can be given to the replacement as the file to keep,
 * which is then left alone under whichever name it is reached. Failures come back with the
 * system's words for the last error.
 */
#include <windows.h>

#include "platform/host_files.h"
#include "platform/windows/windows_files.h"
#include "platform/windows/windows_text.h"

namespace cardtag {

namespace {

bool refuse(std::string& reason) {
  // Call this before any cleanup, since CloseHandle or DeleteFileW may change the last error.
  reason = windowsErrorText(GetLastError());
  return false;
}

// Whether the file at `target` is `id`: asked of the file opened there, so
// a second name of the same file (a hard link) is known.
bool isFile(const std::wstring& target, const FileId& id) {
  // Access 0 asks for neither reading nor writing, enough to query the file. A target that cannot
  // be opened, such as one not there yet, counts as a different file.
  const HANDLE handle =
      CreateFileW(target.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  FileId there;
  const bool same = idOfHandle(handle, FileOp::read, there) == kOk && there == id;
  CloseHandle(handle);
  return same;
}

}  // namespace

bool readHostFile(const std::string& path, std::string& text, FileId& id, std::string& reason) {
  const HANDLE handle = CreateFileW(wideFromUtf8(path).c_str(), GENERIC_READ, FILE_SHARE_READ,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return refuse(reason);
  if (idOfHandle(handle, FileOp::read, id) != kOk) {
    refuse(reason);
    CloseHandle(handle);
    return false;
  }
  char buffer[65536];
  for (;;) {
    DWORD n = 0;
    if (!ReadFile(handle, buffer, sizeof buffer, &n, nullptr)) {
      refuse(reason);
      CloseHandle(handle);
      return false;
    }
    if (n == 0) break;
    // Appended to what `text` already holds; a later read error leaves the part read so far in it.
    text.append(buffer, n);
  }
  CloseHandle(handle);
  return true;
}

Replaced replaceHostFile(const std::string& path, const std::string& bytes, const FileId& keep,
                         std::string& reason) {
  const std::wstring target = wideFromUtf8(path);
  if (isFile(target, keep)) return Replaced::kept;
  // Beside the target, so the final move is a rename within one directory. With process id 1234,
  // "a.txt" is written as "a.txt.1234.tmp"; CREATE_NEW fails if that name exists.
  const std::wstring temp = target + L"." + std::to_wstring(GetCurrentProcessId()) + L".tmp";
  const HANDLE handle = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    refuse(reason);
    return Replaced::failed;
  }
  std::size_t done = 0;
  bool ok = true;
  while (ok && done < bytes.size()) {
    DWORD w = 0;
    ok = WriteFile(handle, bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &w,
                   nullptr);
    // A write that succeeds with no bytes would loop forever, so it is turned into an error that
    // refuse() can put into words.
    if (ok && w == 0) {
      SetLastError(ERROR_DISK_FULL);
      ok = false;
    }
    done += w;
  }
  if (!ok) refuse(reason);
  if (!CloseHandle(handle) && ok) ok = refuse(reason);
  // Until this move the target keeps its old contents, and the handle must be closed first because
  // it shares nothing.
  if (ok && !MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING))
    ok = refuse(reason);
  if (!ok) DeleteFileW(temp.c_str());
  return ok ? Replaced::done : Replaced::failed;
}

}  // namespace cardtag
