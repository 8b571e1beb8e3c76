/*
 * Maps DOS names onto paths of this host: dosToHostPath() works on the spelling alone, and
 * resolveDosName() then walks its result one component at a time, correcting case against the
 * directories it finds. The output path is written only on success.
 */
#include "platform/posix/posix_dos_names.h"

#include <dirent.h>
#include <sys/stat.h>

#include "platform/dos_path.h"

namespace cardtag {

namespace {

bool exists(const std::string& path) {
  struct stat st;
  // lstat() does not follow links, so a dangling link counts as existing.
  return ::lstat(path.c_str(), &st) == 0;
}

// The entry of `dir` that equals `component` ignoring case, the smallest in
// byte order; empty when there is none.
std::string findIgnoringCase(const std::string& dir, std::string_view component) {
  DIR* d = ::opendir(dir.empty() ? "/" : dir.c_str());
  if (d == nullptr) return {};
  std::string best;
  while (dirent* e = ::readdir(d)) {
    std::string_view entry = e->d_name;
    // readdir() promises no order; keeping the smallest match makes the choice repeatable.
    if (sameNameIgnoringCase(entry, component) && (best.empty() || entry < best)) best = entry;
  }
  ::closedir(d);
  return best;
}

}  // namespace

Failure dosToHostPath(std::string_view name, std::string& hostPath) {
  char drive = 0;
  std::string_view rest;
  if (const Failure f = splitDrive(name, drive, rest); f != kOk) return f;
  if (drive != 0 && drive != 'C') return kDeviceUnavailable;
  if (const Failure f = checkNameBytes(rest); f != kOk) return f;
  // "C:" alone leaves nothing and means the current directory; this also keeps the path from being
  // empty for front() and back() below.
  if (rest.empty()) rest = ".";
  hostPath.clear();
  for (char ch : rest) hostPath += ch == '\\' ? '/' : ch;
  return kOk;
}

Failure resolveDosName(std::string_view name, std::string& hostPath) {
  std::string path;
  if (const Failure f = dosToHostPath(name, path); f != kOk) return f;
  // An absolute path starts from the empty string, so that adding "/" and a component does not
  // double the slash.
  std::string resolved = path.front() == '/' ? "" : ".";
  std::size_t pos = 0;
  while (pos <= path.size()) {
    std::size_t slash = path.find('/', pos);
    if (slash == std::string::npos) slash = path.size();
    const std::string_view component = std::string_view(path).substr(pos, slash - pos);
    const bool last = slash == path.size();
    pos = slash + 1;
    if (component.empty()) continue;
    std::string next = resolved + "/" + std::string(component);
    if (!exists(next) && component != "." && component != "..") {
      const std::string found = findIgnoringCase(resolved, component);
      if (!found.empty()) {
        next = resolved + "/" + found;
      } else if (!last) {
        // Only the last part may be missing and keep its spelling, as a file yet to be created
        // does.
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
