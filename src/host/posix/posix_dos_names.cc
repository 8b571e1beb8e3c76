#include "host/posix/posix_dos_names.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>

#include "base/dos_path.h"
#include "host/posix/posix_errno.h"

namespace cardtag {

namespace {

bool exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

// The entry of `dir` that equals `component` ignoring case, the smallest in
// byte order, into `found` (empty when there is none); the errno of an
// opendir or readdir that failed, else 0.  A folder that is not there, or
// not a folder, holds no entry.
int findIgnoringCase(const std::string& dir, std::string_view component, std::string& found) {
  found.clear();
  DIR* d = ::opendir(dir.empty() ? "/" : dir.c_str());
  if (d == nullptr) return errno == ENOENT || errno == ENOTDIR ? 0 : errno;
  int error = 0;
  for (;;) {
    errno = 0;
    const dirent* e = ::readdir(d);
    if (e == nullptr) {
      error = errno;
      break;
    }
    std::string_view entry = e->d_name;
    if (sameNameIgnoringCase(entry, component) && (found.empty() || entry < found)) found = entry;
  }
  ::closedir(d);
  if (error != 0) found.clear();
  return error;
}

}  // namespace

Failure dosToHostPath(std::string_view name, std::string& hostPath) {
  char drive = 0;
  std::string_view rest;
  if (const Failure f = splitDrive(name, drive, rest); f != kOk) return f;
  if (drive != 0 && drive != 'C') return kDeviceUnavailable;
  if (const Failure f = checkNameBytes(rest); f != kOk) return f;
  if (rest.empty()) rest = ".";
  hostPath.clear();
  for (char ch : rest) hostPath += ch == '\\' ? '/' : ch;
  return kOk;
}

Failure resolveDosName(std::string_view name, std::string& hostPath, FileOp op) {
  std::string path;
  if (const Failure f = dosToHostPath(name, path); f != kOk) return f;
  std::string resolved = path.front() == '/' ? "" : ".";
  std::size_t pos = 0;
  std::string found;
  while (pos <= path.size()) {
    std::size_t slash = path.find('/', pos);
    if (slash == std::string::npos) slash = path.size();
    const std::string_view component = std::string_view(path).substr(pos, slash - pos);
    const bool last = slash == path.size();
    pos = slash + 1;
    if (component.empty()) continue;
    std::string next = resolved + "/" + std::string(component);
    if (!exists(next) && component != "." && component != "..") {
      // A folder that cannot be listed may hold the name in another case:
      // its error, not "not there".
      if (const int error = findIgnoringCase(resolved, component, found); error != 0) {
        const Failure refusal = failureFromErrno(error, op);
        // Storage refused for the listing says nothing of the folder.
        if (refusal == kOutOfStringSpace) return refusal;
        return (last ? unknownHostError(op) : kPathNotFound).because(refusal.reason());
      }
      if (!found.empty()) {
        next = resolved + "/" + found;
      } else if (!last) {
        return kPathNotFound;
      }
    }
    resolved = std::move(next);
  }
  if (path.back() == '/') resolved += '/';
  hostPath = resolved.empty() ? "/" : resolved;
  return kOk;
}

}  // namespace cardtag
