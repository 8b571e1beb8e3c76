#include "hostparts/storage_reserve.h"

#include <cstdlib>
#include <new>

#include "host/output_channel.h"
#include "messages/failure_texts.h"

namespace cardtag {

namespace {

// More than a failure report takes, screen and standard error included.
constexpr std::size_t kReserveBytes = 256 * 1024;

void* reserve = nullptr;
std::string_view programName = "cardtag";
int outOfStorageStatus = 1;
bool reported = false;

void storageRefused() {
  if (reserve != nullptr) {
    std::free(reserve);
    reserve = nullptr;
    throw std::bad_alloc();
  }
  std::_Exit(reportOutOfStorage());
}

}  // namespace

void holdStorageReserve(std::string_view program, int status) {
  programName = program;
  outOfStorageStatus = status;
  // Not by new, whose refusal is a throw even where it returns null, and
  // the throw is what may have no room.
  reserve = std::malloc(kReserveBytes);
  std::set_new_handler(storageRefused);
}

int reportOutOfStorage() {
  // A write that itself wants storage comes back here through the handler:
  // the line is tried once.
  if (!reported) {
    reported = true;
    OutputChannel errors(2);
    errors.write(programName);
    errors.write(": ");
    errors.write(kOutOfMemoryWords);
    errors.write("\n");
  }
  return outOfStorageStatus;
}

}  // namespace cardtag
