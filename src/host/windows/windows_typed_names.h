// The names typed on the command line that the OEM code page cannot hold.
//
// Such a name reaches the program with kNoOemByte for each character the
// code page lacks (windows_text.h), and is refused (code 64).  The file
// system remembers what was typed, so that standard error shows that and
// says why, instead of a row of "?".
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cardtag {

class TypedNames {
 public:
  // Remembers `typed` (UTF-8) as the text of `held`, the same name in the
  // OEM code page.  Called once per argument, and per PATH entry, that did
  // not convert exactly, before any file is opened by it: the command line
  // and PATH are read on the main thread, before the run's first open.
  void remember(std::string held, std::string typed);

  // What was typed for `name`, when it is a remembered name, whatever the
  // case of its a to z, or one with the extension the program adds
  // (kOutputExtension) after it, or a name in it as a folder (a PATH
  // entry's LEARN.FND); what follows is kept as `name` has it.  Empty
  // otherwise.
  std::optional<std::string> typedNameOf(std::string_view name) const;

 private:
  struct TypedName {
    std::string held;
    std::string typed;
  };
  std::vector<TypedName> names_;
};

}  // namespace cardtag
