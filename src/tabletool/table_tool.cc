#include "tabletool/table_tool.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "cardtable/definitions_file.h"
#include "cardtable/table_check.h"
#include "platform/posix_files.h"

namespace cardtag {

namespace {

constexpr const char* kUsage =
    "usage: cardtag-table list FILE\n"
    "       cardtag-table check FILE\n"
    "       cardtag-table build [--sort] NAMES OUT\n";

int usage(std::string& err) {
  err += kUsage;
  return 2;
}

int trouble(std::string& err, const std::string& file, const std::string& reason) {
  err += "cardtag-table: " + file + ": " + reason + "\n";
  return 2;
}

bool readWhole(const std::string& path, std::string& text, std::string& reason) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    reason = std::strerror(errno);
    return false;
  }
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      reason = std::strerror(errno);
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return true;
}

// Writes next to `path` and renames, so OUT is either the whole new file or
// left as it was.
bool writeWhole(const std::string& path, const std::string& bytes, std::string& reason) {
  std::string temp = path + ".XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) {
    reason = std::strerror(errno);
    return false;
  }
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  const int writeErrno = done < bytes.size() ? (errno != 0 ? errno : ENOSPC) : 0;
  const bool modeSet = ::fchmod(fd, 0644) == 0;
  const bool closed = ::close(fd) == 0;
  if (writeErrno != 0 || !modeSet || !closed || ::rename(temp.c_str(), path.c_str()) != 0) {
    reason = std::strerror(writeErrno != 0 ? writeErrno : errno);
    ::unlink(temp.c_str());
    return false;
  }
  return true;
}

struct Loaded {
  DefinitionsHeader header;
  Failure code = kOk;
  CardTypeTable table;
};

bool loadFile(const std::string& path, Loaded& loaded, std::string& err) {
  std::string reason;
  const auto file = openHostRandomFile(path, reason);
  if (!file) {
    trouble(err, path, reason);
    return false;
  }
  Failure f = readDefinitionsHeader(*file, loaded.header);
  if (f == kOk) f = loadCardTypeTable(*file, loaded.table);
  loaded.code = f;
  if (f != kOk && f != kOverflow && f != kBadRecordNumber && f != kSubscriptOutOfRange &&
      f != kIllegalFunctionCall) {
    trouble(err, path, std::string(failureText(f)));
    return false;
  }
  return true;
}

std::string headerLines(const DefinitionsHeader& header) {
  return "nameBlockOffset " + std::to_string(header.nameBlockOffset) + "\nnameBlockSize " +
         std::to_string(header.nameBlockSize) + "\n";
}

int list(const std::string& path, std::string& out, std::string& err) {
  Loaded loaded;
  if (!loadFile(path, loaded, err)) return 2;
  out += headerLines(loaded.header);
  if (loaded.code != kOk) return trouble(err, path, refusalReason(loaded.code, loaded.header));
  for (const std::string& line : listTable(loaded.table)) out += line + "\n";
  return 0;
}

int check(const std::string& path, std::string& out, std::string& err) {
  Loaded loaded;
  if (!loadFile(path, loaded, err)) return 2;
  if (loaded.code != kOk) {
    out += "header: " + refusalReason(loaded.code, loaded.header) + "\n";
    return 1;
  }
  const std::vector<std::string> findings = checkTable(loaded.table);
  for (const std::string& finding : findings) out += finding + "\n";
  return findings.empty() ? 0 : 1;
}

int build(bool sort, const std::string& namesPath, const std::string& outPath, std::string& err) {
  std::string text, reason;
  if (!readWhole(namesPath, text, reason)) return trouble(err, namesPath, reason);
  std::vector<std::string> names = splitNames(text);
  if (names.size() > static_cast<std::size_t>(kMaxCardTypes))
    return trouble(err, namesPath,
                   std::to_string(names.size()) + " names; a table holds at most 500");
  for (std::size_t i = 0; i < names.size(); ++i) {
    const std::string where = "line " + std::to_string(i + 1);
    if (names[i].find('\0') != std::string::npos)
      return trouble(err, namesPath, where + ": a name cannot hold a NUL byte");
    if (names[i].size() > kMaxNameLength)
      return trouble(err, namesPath, where + ": a name is at most 32767 bytes long");
  }
  if (sort) sortByKey(names);
  if (!writeWhole(outPath, definitionsFileFor(names), reason)) return trouble(err, outPath, reason);
  return 0;
}

}  // namespace

std::vector<std::string> splitNames(const std::string& text) {
  std::vector<std::string> names;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string name = text.substr(start, end - start);
    if (!name.empty() && name.back() == '\r') name.pop_back();
    names.push_back(std::move(name));
    start = end + 1;
  }
  return names;
}

void sortByKey(std::vector<std::string>& names) {
  std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return compareText(std::string_view(a).substr(0, keyLengthOf(a)),
                       std::string_view(b).substr(0, keyLengthOf(b))) < 0;
  });
}

int runTableTool(const std::vector<std::string>& args, std::string& out, std::string& err) {
  if (args.size() == 2 && args[0] == "list") return list(args[1], out, err);
  if (args.size() == 2 && args[0] == "check") return check(args[1], out, err);
  if (args.size() == 3 && args[0] == "build") return build(false, args[1], args[2], err);
  if (args.size() == 4 && args[0] == "build" && args[1] == "--sort")
    return build(true, args[2], args[3], err);
  return usage(err);
}

}  // namespace cardtag
