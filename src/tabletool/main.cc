// cardtag-table: list, check and build the definitions files cardtag reads.
#include "platform/system_host.h"
#include "tabletool/table_tool.h"

int main(int argc, char** argv) {
  cardtag::ToolHost tool;
  return cardtag::runTableTool(tool.host(), cardtag::commandArguments(argc, argv));
}
