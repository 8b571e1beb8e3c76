// cardtag-table: list, check and build the definitions files cardtag reads.
#include <new>
#include <string>
#include <vector>

#include "platform/host_files.h"
#include "platform/output_channel.h"
#include "platform/storage_reserve.h"
#include "platform/system_host.h"
#include "tabletool/table_tool.h"
#include "tabletool/tool_output.h"

int main(int argc, char** argv) {
  cardtag::holdStorageReserve("cardtag-table", 2);
  try {
    std::string out, err;
    const auto stream = cardtag::standardOutputFile();
    int status =
        cardtag::runTableTool(cardtag::commandWords(argc, argv), out, err, stream.get());
    // Both through the host's own writes, not the C runtime's: the same
    // bytes on every host, with no line ends of its making, and glyphs on a
    // console.
    status = cardtag::finishOutput(*stream, out, err, status);
    cardtag::OutputChannel errors(2);
    errors.write(err);
    (void)errors.close();
    return status;
  } catch (const std::bad_alloc&) {
    // What the tool had to say is lost with the storage: this line alone.
    return cardtag::reportOutOfStorage();
  }
}
