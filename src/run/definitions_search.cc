/*
 * Looks for the definitions file first under its bare name and then in each directory of the path
 * value, and opens the first candidate it can. Candidates that fail for a reason other than
 * absence are noted in passedOver while the search goes on.
 */
#include "run/definitions_search.h"

namespace cardtag {

namespace {

// With ':' as separator, "/usr/bin:/bin" is such a list, while "C:\A" has no '/' and keeps its
// colon.
bool isHostPathList(std::string_view value, char hostSeparator) {
  return hostSeparator != 0 && value.find(';') == std::string_view::npos &&
         value.find('/') != std::string_view::npos;
}

}  // namespace

std::vector<std::string> definitionsCandidates(std::string_view pathValue, char hostSeparator) {
  std::string value(pathValue);
  if (isHostPathList(value, hostSeparator)) {
    for (char& c : value) {
      if (c == hostSeparator) c = ';';
    }
  }
  std::vector<std::string> candidates{std::string(kDefinitionsFileName)};
  // Positions are 1-based, as the entry ends are counted.
  const std::size_t length = value.size();
  std::size_t entryEnd = 0;
  for (;;) {
    // For "C:\A;D:" the entries start at 1 and 6 and end at 5 and 8. A trailing semicolon adds no
    // entry, and an empty value adds none at all.
    const std::size_t start = entryEnd + 1;
    if (start > length) break;
    const std::size_t semicolon = value.find(';', start - 1);
    entryEnd = semicolon == std::string::npos ? length + 1 : semicolon + 1;
    std::string entry = value.substr(start - 1, entryEnd - start);
    if (entry.empty() || entry.back() != '\\') entry += '\\';
    candidates.push_back(entry + std::string(kDefinitionsFileName));
  }
  return candidates;
}

bool definitionsSearch(FileSystem& files, std::string_view pathValue, char hostSeparator,
                       std::string& found, std::unique_ptr<RandomFile>& file,
                       PassedOver& passedOver) {
  for (const std::string& candidate : definitionsCandidates(pathValue, hostSeparator)) {
    file.reset();
    const Failure f = files.openRandom(candidate, file);
    if (f == kOk) {
      found = candidate;
      return true;
    }
    // Naming the candidate takes the host a second look: only for one kept.
    if (!saysAbsent(f)) {
      const std::string onDisk = files.failedName(candidate, false);
      passedOver.add(files.nameText(onDisk.empty() ? candidate : onDisk), f);
    }
  }
  // Nothing opened: file is left empty and found unchanged.
  file.reset();
  return false;
}

void showNotFoundMessage(Screen& screen) {
  (void)screen.placeCursor(10, 1);
  screen.bell();
  screen.printPlain("ERROR: Cannot find ");
  screen.printPlain(kDefinitionsFileName);
  screen.lineEnd();
  screen.printPlain("       Must be in path or current directory");
  screen.lineEnd();
  screen.lineEnd();
  screen.printPlain("       Program terminated");
  screen.lineEnd();
}

}  // namespace cardtag
