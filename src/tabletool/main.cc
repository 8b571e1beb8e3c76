// cardtag-table: list, check and build the definitions files cardtag reads.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/host_files.h"
#include "platform/system_host.h"
#include "tabletool/table_tool.h"
#include "tabletool/tool_output.h"

int main(int argc, char** argv) {
  std::string out, err;
  const auto stream = cardtag::standardOutputFile();
  int status = cardtag::runTableTool(cardtag::commandWords(argc, argv), out, err, stream.get());
  // Through the same file as the streamed reports: the same bytes on every
  // host, with no line ends of the C runtime's making.
  status = cardtag::finishOutput(*stream, out, err, status);
  std::fwrite(err.data(), 1, err.size(), stderr);
  return status;
}
