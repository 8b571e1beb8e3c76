// Preloaded into cardtag by an end-to-end test: when CARDTAG_FAIL_LISTING
// is "opendir N" or "readdir N", every opendir, or every readdir, fails
// with errno N, as a folder on a failing disk or one that may not be read
// would.
#include <dirent.h>
#include <dlfcn.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

// The errno `function` fails with; 0 when it does not fail.
int failureOf(const char* function) {
  const char* what = std::getenv("CARDTAG_FAIL_LISTING");
  const std::size_t n = std::strlen(function);
  if (what == nullptr || std::strncmp(what, function, n) != 0 || what[n] != ' ') return 0;
  return std::atoi(what + n + 1);
}

// The entry `symbol` reads next, unless the listing is to fail.
template <class Entry>
Entry* readOrFail(const char* symbol, DIR* dir) {
  if (const int error = failureOf("readdir"); error != 0) {
    errno = error;
    return nullptr;
  }
  static auto next = reinterpret_cast<Entry* (*)(DIR*)>(dlsym(RTLD_NEXT, symbol));
  return next(dir);
}

}  // namespace

extern "C" {

DIR* opendir(const char* name) {
  if (const int error = failureOf("opendir"); error != 0) {
    errno = error;
    return nullptr;
  }
  static auto next = reinterpret_cast<DIR* (*)(const char*)>(dlsym(RTLD_NEXT, "opendir"));
  return next(name);
}

dirent* readdir(DIR* dir) { return readOrFail<dirent>("readdir", dir); }

dirent64* readdir64(DIR* dir) { return readOrFail<dirent64>("readdir64", dir); }

}  // extern "C"
