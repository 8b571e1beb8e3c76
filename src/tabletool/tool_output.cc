/*
 * Report text gathers in a ToolOutput and leaves through the host's display, while lines about
 * trouble go to the diagnostic sink. Failures about a file narrow down to reportTrouble, which
 * gives status 2; a stop takes its status from the keyboard instead. The replacing functions and
 * streamsClear tell their own failures, so a caller has only a status or a bool to pass on.
 * finishOutput belongs last, since it closes the display's output.
 */
#include "tabletool/tool_output.h"

#include "base/shown_name.h"
#include "messages/failure_cause.h"
#include "messages/line_head.h"
#include "messages/standard_streams.h"

namespace cardtag {

namespace {
constexpr std::size_t kBlock = 64 * 1024;
}  // namespace

void drainOutput(ToolOutput& out, bool all) {
  // Text of 65,535 bytes waits and 65,536 goes out; empty text is not handed over even with `all`.
  if (out.text.empty() || (!all && out.text.size() < kBlock)) return;
  out.display.showText(out.text);
  out.text.clear();
}

int reportTrouble(Host& host, std::string_view file, std::string_view reason) {
  std::string line = lineHead(kTableToolName, host.files.nameText(file));
  line += reason;
  host.diagnostics.writeLine(line);
  return 2;
}

int reportFailure(Host& host, std::string_view file, Failure failure) {
  return reportTrouble(host, file, failureCause(failure, file));
}

int reportOpenFailure(Host& host, std::string_view given, Failure failure, bool toCreate) {
  const std::string onDisk = host.files.failedName(given, toCreate);
  // The cause may depend on the name as given (a device's name).
  return reportTrouble(host, onDisk.empty() ? given : onDisk,
                       failureCause(failure, given));
}

int reportStop(Host& host) {
  host.diagnostics.writeLine(stoppedLine(kTableToolName, host.keyboard.breakCause()));
  return host.keyboard.breakExitStatus();
}

int replaceWith(Host& host, const std::string& name, std::string_view bytes) {
  return replaceWith(host, name, [&](ReplacingFile& file) {
    return file.write(bytes.data(), bytes.size());
  });
}

int replaceWith(Host& host, const std::string& name,
                const std::function<Failure(ReplacingFile&)>& fill) {
  std::unique_ptr<ReplacingFile> file;
  Failure f = host.files.openReplacement(name, file);
  // Each step runs only after kOk, so a fill that fails leaves the replacement uncommitted.
  if (f == kOk) f = fill(*file);
  if (f == kOk) f = file->commit();
  // Tested before the other failures: a stop is no fault of the file and has its own line and
  // status.
  if (f == kBreakPending) return reportStop(host);
  return f == kOk ? 0 : reportOpenFailure(host, name, f, true);
}

bool streamsClear(Host& host, OpenFile& file, std::string_view name) {
  FileId id;
  if (const Failure f = file.id(id); f != kOk) {
    reportFailure(host, name, f);
    return false;
  }
  const StreamsRead read = streamsReading(standardStreamIds(host.files), id);
  if (!read.any()) return true;
  tellStreamsRead(host, read,
                  streamsReadLine(kTableToolName, read, host.files.nameText(name), "the command"));
  return false;
}

int finishOutput(Host& host, ToolOutput& out, int status) {
  // The last partial block must reach the display before its output is closed.
  drainOutput(out, true);
  if (const StreamEnd end = host.display.closeOutput(); !end.refusal.empty()) {
    host.diagnostics.writeLine(writeErrorLine(kTableToolName, end.refusal));
    status = 2;
  }
  host.diagnostics.flush();
  return status;
}

}  // namespace cardtag
