#include "messages/installed_files.h"

#include "host/host_words.h"

namespace cardtag {

namespace {

// The prefix the program was installed under, with its trailing '/', or
// empty.  Both folders the build names are relative to the prefix; they are
// empty where it knows none (Windows, or an absolute install folder).
std::string_view installedPrefix(std::string_view programFolder) {
  constexpr std::string_view bin = CARDTAG_INSTALL_BINDIR;
  constexpr std::string_view table = CARDTAG_EXAMPLE_TABLE_IN_PREFIX;
  if (bin.empty() || table.empty() || programFolder.size() <= bin.size() ||
      !programFolder.ends_with(bin) || programFolder[programFolder.size() - bin.size() - 1] != '/')
    return {};
  return programFolder.substr(0, programFolder.size() - bin.size());
}

}  // namespace

std::string exampleTable(std::string_view programFolder) {
  const std::string_view prefix = installedPrefix(programFolder);
  if (prefix.empty()) return CARDTAG_EXAMPLE_TABLE;
  return std::string(prefix) + CARDTAG_EXAMPLE_TABLE_IN_PREFIX;
}

std::string manualOf(std::string_view program, std::string_view programFolder) {
  return manualName(program, !installedPrefix(programFolder).empty());
}

}  // namespace cardtag
