#include "tabletool/tool_output.h"

namespace cardtag {

namespace {
constexpr std::size_t kBlock = 64 * 1024;
}

void drainOutput(ToolOutput& out, bool all) {
  if (out.file == nullptr || (!all && out.text.size() < kBlock)) return;
  if (out.failure == kOk) out.failure = out.file->write(out.text.data(), out.text.size());
  out.text.clear();
}

}  // namespace cardtag
