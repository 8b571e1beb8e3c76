// Preloaded into cardtag by an end-to-end test: when CARDTAG_FAIL_CALL is
// "opendir N" or "readdir N", every opendir, or every readdir, fails with
// errno N, as a folder on a failing disk or one that may not be read
// would; when it is "fcntl N", every fcntl that asks a file's flags
// (F_GETFL) fails with errno N.
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

namespace {

// The errno `function` fails with; 0 when it does not fail.
int failureOf(const char* function) {
  const char* what = std::getenv("CARDTAG_FAIL_CALL");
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

// fcntl as the C library does it, unless it asks the flags and that is to
// fail.  Every command's argument is passed on as a pointer, as the C
// library reads it.
int fcntlOrFail(int fd, int command, void* argument) {
  if (const int error = failureOf("fcntl"); error != 0 && command == F_GETFL) {
    errno = error;
    return -1;
  }
  using Fcntl = int (*)(int, int, ...);
  static const auto next = reinterpret_cast<Fcntl>(dlsym(RTLD_NEXT, "fcntl"));
  return next(fd, command, argument);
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

int fcntl(int fd, int command, ...) {
  va_list arguments;
  va_start(arguments, command);
  void* argument = va_arg(arguments, void*);
  va_end(arguments);
  return fcntlOrFail(fd, command, argument);
}

// The name a build with 64-bit file offsets calls.
int fcntl64(int fd, int command, ...) __attribute__((alias("fcntl")));

}  // extern "C"
