// cardtag: gives every card of a deck its card type.
#include <new>

#include "host/system_host.h"
#include "hostparts/storage_reserve.h"
#include "messages/line_head.h"
#include "run/run.h"

int main(int argc, char** argv) {
  cardtag::holdStorageReserve(cardtag::kCardtagName, 1);
  try {
    cardtag::SystemHost system(cardtag::HostFor::run);
    return cardtag::runProgram(system.host(), system.arguments(argc, argv));
  } catch (const std::bad_alloc&) {
    // Before the host could take standard error, or after it let go.
    return cardtag::reportOutOfStorage();
  }
}
