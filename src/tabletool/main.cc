// cardtag-table: list, check and build the definitions files cardtag reads.
#include <new>

#include "host/system_host.h"
#include "hostparts/storage_reserve.h"
#include "messages/line_head.h"
#include "tabletool/table_tool.h"

int main(int argc, char** argv) {
  cardtag::holdStorageReserve(cardtag::kTableToolName, 2);
  try {
    cardtag::SystemHost tool(cardtag::HostFor::tool);
    return cardtag::runTableTool(tool.host(), tool.arguments(argc, argv));
  } catch (const std::bad_alloc&) {
    // What the tool had to say is lost with the storage: this line alone.
    return cardtag::reportOutOfStorage();
  }
}
