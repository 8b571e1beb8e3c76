// Preloaded into cardtag by an end-to-end test: right after the first open
// of a file named CARDTAG_SWAP_NAME succeeds, that name is moved to
// CARDTAG_SWAP_NAME.bak and linked to CARDTAG_SWAP_TARGET, as an attacker
// racing the run would do between two opens of the name.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

bool swapped = false;

bool namesTheFile(const char* path, const char* name) {
  const std::size_t n = std::strlen(path), m = std::strlen(name);
  return n >= m && std::strcmp(path + n - m, name) == 0 && (n == m || path[n - m - 1] == '/');
}

void swapIfDue(const char* path, int fd) {
  const char* name = std::getenv("CARDTAG_SWAP_NAME");
  const char* target = std::getenv("CARDTAG_SWAP_TARGET");
  if (swapped || fd < 0 || name == nullptr || target == nullptr || !namesTheFile(path, name)) return;
  swapped = true;
  const std::string aside = std::string(name) + ".bak";
  if (::rename(name, aside.c_str()) != 0 || ::link(target, name) != 0) std::abort();
}

template <class Open>
int openAndSwap(const char* symbol, const char* path, int flags, mode_t mode) {
  static Open real = reinterpret_cast<Open>(dlsym(RTLD_NEXT, symbol));
  const int fd = real(path, flags, mode);
  swapIfDue(path, fd);
  return fd;
}

mode_t modeOf(int flags, va_list args) {
  return (flags & (O_CREAT | O_TMPFILE)) != 0 ? static_cast<mode_t>(va_arg(args, int)) : 0;
}

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = modeOf(flags, args);
  va_end(args);
  return openAndSwap<int (*)(const char*, int, ...)>("open", path, flags, mode);
}

int open64(const char* path, int flags, ...) {
  va_list args;
  va_start(args, flags);
  const mode_t mode = modeOf(flags, args);
  va_end(args);
  return openAndSwap<int (*)(const char*, int, ...)>("open64", path, flags, mode);
}

}  // extern "C"
