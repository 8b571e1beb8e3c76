// cardtag-table run on the in-memory host, for its unit tests: files by
// name in `fake.files`, failures by label, and what the two standard
// streams got.
#pragma once

#include <string>
#include <vector>

#include "fakes/fake_host.h"
#include "tabletool/table_tool.h"

namespace cardtag {

struct ToolRun {
  FakeHost fake;
  std::string out;  // standard output
  std::string err;  // standard error, each line ended by "\n"

  int operator()(const std::vector<std::string>& args) {
    fake.display.text.clear();
    fake.diagnostics.written.clear();
    const int status = runTableTool(fake.host, args);
    out = fake.display.text;
    err.clear();
    for (const std::string& line : fake.diagnostics.written) err += line + "\n";
    return status;
  }
  void write(const std::string& name, const std::string& bytes) { fake.files.files[name] = bytes; }
  std::string read(const std::string& name) const {
    const auto found = fake.files.files.find(name);
    return found == fake.files.files.end() ? std::string() : found->second;
  }
  bool exists(const std::string& name) const { return fake.files.files.count(name) != 0; }
};

}  // namespace cardtag
