/*
 * Keeps pairs of held and typed names, and answers a lookup by swapping the held prefix for the
 * typed one; the first pair that fits wins.
 */
#include "host/windows/windows_typed_names.h"

#include "base/dos_path.h"
#include "host/files.h"

namespace cardtag {

void TypedNames::remember(std::string held, std::string typed) {
  names_.push_back({std::move(held), std::move(typed)});
}

std::optional<std::string> TypedNames::typedNameOf(std::string_view name) const {
  for (const TypedName& t : names_) {
    if (name.size() < t.held.size() || !sameNameIgnoringCase(name.substr(0, t.held.size()), t.held))
      continue;
    const std::string_view rest = name.substr(t.held.size());
    const bool inFolder = !rest.empty() && (rest[0] == '\\' || rest[0] == '/');
    // Without this test a longer name that merely begins alike would match.
    if (rest.empty() || inFolder || sameNameIgnoringCase(rest, kOutputExtension))
      return t.typed + std::string(rest);
  }
  return std::nullopt;
}

}  // namespace cardtag
