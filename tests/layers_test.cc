// The layers of src/ as the #includes draw them: the one table of which
// folder may include which (docs/source-map.md draws it), held against
// every #include of src/ and of the fakes.  Tests (*_test.cc) may include
// anything.  Outside src/host, no #if names a host and no host's own
// header is included: which host the program runs on is the host folder's
// business alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace cardtag {
namespace {

struct Layer {
  std::string_view folder;
  std::vector<std::string_view> mayInclude;
};

// Lowest first.  A folder includes its own files and those of the folders
// named in its row, nothing else.
const std::vector<Layer> kLayers = {
    {"kernels", {}},
    {"base", {"kernels"}},
    {"screen", {"base", "kernels"}},
    {"host", {"screen", "base", "kernels"}},
    {"messages", {"host", "base", "kernels"}},
    {"hostparts", {"messages", "host", "screen", "base", "kernels"}},
    {"host/posix", {"hostparts", "messages", "host", "screen", "base", "kernels"}},
    {"host/windows", {"hostparts", "messages", "host", "screen", "base", "kernels"}},
    {"cardtable", {"messages", "host", "base", "kernels"}},
    {"convert", {"cardtable", "messages", "host", "base", "kernels"}},
    {"console", {"messages", "screen", "base", "kernels"}},
    {"run",
     {"convert", "cardtable", "console", "messages", "hostparts", "host", "screen", "base",
      "kernels"}},
    {"tabletool",
     {"convert", "cardtable", "console", "messages", "hostparts", "host", "screen", "base",
      "kernels"}},
    {"fakes", {"hostparts", "messages", "host", "screen", "base", "kernels"}},
};

// The folder of a file's path as its #includes name it ("host/posix" for
// "host/posix/posix_files.cc"), and the part of the tree it is in.
std::string folderOf(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? std::string_view() : path.substr(0, slash));
}

const Layer* layerOf(std::string_view folder) {
  for (const Layer& layer : kLayers) {
    if (layer.folder == folder) return &layer;
  }
  return nullptr;
}

// What a host decides, as a preprocessor test or a system header names it.
const std::regex kHostMacro(
    R"(\b(_WIN32|_WIN64|WIN32|__MINGW32__|__MINGW64__|_MSC_VER|__CYGWIN__|__linux__|__unix__|)"
    R"(__APPLE__|__FreeBSD__|_POSIX_VERSION|__GLIBC__)\b)");
const std::regex kHostHeader(
    R"(^(windows|winbase|io|unistd|fcntl|poll|signal|pthread|dirent|termios|dlfcn|sys/.*)\.h$)");

// The faults of one file: `path` is its path under src/ (or under tests/
// for the fakes, "fakes/..."), `text` what it holds.  Each fault names the
// file and line.
std::vector<std::string> faultsOf(const std::string& path, const std::string& text) {
  std::vector<std::string> faults;
  const std::string folder = folderOf(path);
  const Layer* layer = layerOf(folder);
  if (layer == nullptr) {
    faults.push_back(path + ": the folder " + folder + " is not in the layer table");
    return faults;
  }
  const bool inHost = folder == "host" || folder.starts_with("host/");
  static const std::regex include(R"(^\s*#\s*include\s*([<"])([^>"]*)[>"])");
  static const std::regex condition(R"(^\s*#\s*(if|ifdef|ifndef|elif)\b(.*))");
  std::size_t start = 0;
  for (int line = 1; start <= text.size(); ++line) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    const std::string row = text.substr(start, end - start);
    start = end + 1;
    const std::string at = path + ":" + std::to_string(line) + ": ";
    std::smatch m;
    if (std::regex_search(row, m, include)) {
      const std::string named = m[2];
      if (m[1] == "<") {
        if (!inHost && std::regex_match(named, kHostHeader))
          faults.push_back(at + folder + " includes the host's header <" + named + ">");
        continue;
      }
      const std::string target = named.find('/') == std::string::npos ? folder : folderOf(named);
      if (target != folder && std::find(layer->mayInclude.begin(), layer->mayInclude.end(),
                                        target) == layer->mayInclude.end())
        faults.push_back(at + folder + " may not include " + named);
    } else if (std::regex_search(row, m, condition) && !inHost) {
      const std::string tested = m[2];
      if (std::regex_search(tested, kHostMacro))
        faults.push_back(at + "a host is tested outside src/host: " + row);
    }
  }
  return faults;
}

bool isTest(const std::filesystem::path& file) { return file.stem().string().ends_with("_test"); }

std::string slurp(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every source file of the tree below `root`, tests aside, as its path
// under `top` and its text.
void readTree(const std::filesystem::path& top, const std::filesystem::path& root,
              std::vector<std::pair<std::string, std::string>>& files) {
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    const std::filesystem::path& file = entry.path();
    const std::string ext = file.extension().string();
    if (!entry.is_regular_file() || (ext != ".h" && ext != ".cc") || isTest(file)) continue;
    files.emplace_back(file.lexically_relative(top).generic_string(), slurp(file));
  }
}

// Each row names only folders above it: the layers cannot include each
// other round in a circle.
TEST(Layers, EachFolderIncludesOnlyFoldersBelowIt) {
  for (std::size_t i = 0; i < kLayers.size(); ++i) {
    for (std::string_view below : kLayers[i].mayInclude) {
      const auto at = std::find_if(kLayers.begin(), kLayers.end(),
                                   [&](const Layer& layer) { return layer.folder == below; });
      EXPECT_LT(at - kLayers.begin(), static_cast<std::ptrdiff_t>(i))
          << kLayers[i].folder << " includes " << below;
    }
  }
}

TEST(Layers, EveryIncludeOfSrcAndTheFakesIsAnEdgeTheTableAllows) {
  const std::filesystem::path source = CARDTAG_SOURCE_DIR;
  std::vector<std::pair<std::string, std::string>> files;
  readTree(source / "src", source / "src", files);
  readTree(source / "tests", source / "tests" / "fakes", files);
  // Every layer's folder is there: a folder renamed without its row fails
  // here rather than passing for want of files.
  std::set<std::string> folders;
  for (const auto& [path, text] : files) folders.insert(folderOf(path));
  for (const Layer& layer : kLayers)
    EXPECT_TRUE(folders.count(std::string(layer.folder))) << "no files in " << layer.folder;
  std::vector<std::string> faults;
  for (const auto& [path, text] : files) {
    for (std::string& fault : faultsOf(path, text)) faults.push_back(std::move(fault));
  }
  std::string all;
  for (const std::string& fault : faults) all += fault + "\n";
  EXPECT_TRUE(faults.empty()) << all;
}

// The check itself, on small files: what it must refuse, with the file and
// line named, and what it must let through.
TEST(Layers, NamesTheFileAndLineOfEachForbiddenEdge) {
  struct Case {
    const char* path;
    const char* text;
    std::vector<std::string> faults;
  } cases[] = {
      {"host/posix/posix_files.cc",
       "#include <cerrno>\n\n#include \"run/run.h\"\n",
       {"host/posix/posix_files.cc:3: host/posix may not include run/run.h"}},
      {"run/run.cc",
       "#include \"run/run.h\"\n#include \"host/posix/posix_files.h\"\n",
       {"run/run.cc:2: run may not include host/posix/posix_files.h"}},
      {"tabletool/compare.h",
       "  #  include \"run/deck_reader.h\"\n",
       {"tabletool/compare.h:1: tabletool may not include run/deck_reader.h"}},
      {"host/posix/posix_files.cc",
       "#include \"host/windows/windows_open.h\"\n",
       {"host/posix/posix_files.cc:1: host/posix may not include host/windows/windows_open.h"}},
      {"kernels/byte_kernels.h",
       "#include \"base/decimal.h\"\n",
       {"kernels/byte_kernels.h:1: kernels may not include base/decimal.h"}},
      {"convert/card.cc",
       "#ifdef _WIN32\n#endif\n#if defined(__linux__) || X\n",
       {"convert/card.cc:1: a host is tested outside src/host: #ifdef _WIN32",
        "convert/card.cc:3: a host is tested outside src/host: #if defined(__linux__) || X"}},
      {"console/display.cc",
       "#include <unistd.h>\n#include <sys/stat.h>\n",
       {"console/display.cc:1: console includes the host's header <unistd.h>",
        "console/display.cc:2: console includes the host's header <sys/stat.h>"}},
      {"widgets/w.cc", "", {"widgets/w.cc: the folder widgets is not in the layer table"}},
      // Allowed: an edge in the table, the folder's own files, a host test
      // and a host header inside src/host, and what merely mentions one.
      {"host/posix/posix_host.cc",
       "#include \"hostparts/snapshot_display.h\"\n#include <unistd.h>\n#ifdef __linux__\n",
       {}},
      {"run/run.cc", "#include \"run/run.h\"\n#include \"convert/classifier.h\"\n", {}},
      {"kernels/vector_path.h", "#if defined(__SSE2__) || defined(_M_X64)\n// _WIN32\n", {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(faultsOf(c.path, c.text), c.faults) << c.path << "\n" << c.text;
}

}  // namespace
}  // namespace cardtag
