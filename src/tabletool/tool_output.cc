/*
 * Gathers report text into a file in blocks and turns a failed read, write or close into a line on
 * `err` and status 2.
 */
#include "tabletool/tool_output.h"

#include "platform/shown_name.h"
#include "platform/write_error.h"

namespace cardtag {

namespace {
constexpr std::size_t kBlock = 64 * 1024;
}

void drainOutput(ToolOutput& out, bool all) {
  if (out.file == nullptr || (!all && out.text.size() < kBlock)) return;
  // After one failure nothing more is written, yet the text is still cleared, so memory stays
  // bounded.
  if (out.failure == kOk) out.failure = out.file->write(out.text.data(), out.text.size());
  out.text.clear();
}

int reportTrouble(std::string& err, const std::string& file, const std::string& reason) {
  err += "cardtag-table: " + shownName(file) + ": " + reason + "\n";
  return 2;
}

int reportOutputFailure(std::string& err, Failure f) {
  err += writeErrorLine("cardtag-table", failureText(f));
  err += '\n';
  return 2;
}

int finishOutput(OutputFile& file, const std::string& rest, std::string& err, int status) {
  Failure f = rest.empty() ? kOk : file.write(rest.data(), rest.size());
  // The file is closed even after a failed write, whose failure is the one told.
  if (const Failure closed = file.close(); f == kOk) f = closed;
  return f == kOk ? status : reportOutputFailure(err, f);
}

}  // namespace cardtag
