// cardtag-table: list, check and build the definitions files cardtag reads.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/posix_files.h"
#include "tabletool/table_tool.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  std::string out, err;
  const auto stream = cardtag::standardOutputFile();
  const int status = cardtag::runTableTool(args, out, err, stream.get());
  std::fwrite(out.data(), 1, out.size(), stdout);
  std::fwrite(err.data(), 1, err.size(), stderr);
  return status;
}
