// cardtag-table: list, check and build the definitions files cardtag reads.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/host_files.h"
#include "platform/system_host.h"
#include "tabletool/table_tool.h"

int main(int argc, char** argv) {
  std::string out, err;
  const auto stream = cardtag::standardOutputFile();
  const int status =
      cardtag::runTableTool(cardtag::commandWords(argc, argv), out, err, stream.get());
  std::fwrite(out.data(), 1, out.size(), stdout);
  std::fwrite(err.data(), 1, err.size(), stderr);
  return status;
}
