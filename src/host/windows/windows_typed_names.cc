#include "host/windows/windows_typed_names.h"

#include <vector>

#include "base/dos_path.h"

namespace cardtag {

namespace {

struct TypedName {
  std::string held;
  std::string typed;
};

// Filled before the run's first open and only read after: the command line
// is read once, on the main thread.
std::vector<TypedName>& typedNames() {
  static std::vector<TypedName> names;
  return names;
}

}  // namespace

void rememberTypedName(std::string held, std::string typed) {
  typedNames().push_back({std::move(held), std::move(typed)});
}

std::optional<std::string> typedNameOf(std::string_view name) {
  for (const TypedName& t : typedNames()) {
    if (name.size() < t.held.size() || !sameNameIgnoringCase(name.substr(0, t.held.size()), t.held))
      continue;
    const std::string_view rest = name.substr(t.held.size());
    const bool inFolder = !rest.empty() && (rest[0] == '\\' || rest[0] == '/');
    if (rest.empty() || inFolder || sameNameIgnoringCase(rest, ".LRN"))
      return t.typed + std::string(rest);
  }
  return std::nullopt;
}

}  // namespace cardtag
