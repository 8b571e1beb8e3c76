// Where cardtag-table's words go: the report to standard output through
// the host's display, the lines about files to standard error through its
// diagnostic sink.
//
// The report gathers in `text` and is handed to the display a block at a
// time, so a report on a deck of any length takes constant memory.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "base/failure_codes.h"
#include "host/host.h"
#include "messages/line_head.h"

namespace cardtag {


struct ToolOutput {
  Display& display;
  std::string text;
};

// Hands the gathered text to the display once it passes a block, or, with
// `all`, whatever there is.
void drainOutput(ToolOutput& out, bool all = false);

// Tells on standard error what kept a file from being read or written
// ("cardtag-table: FILE: REASON", the file named as the host shows it,
// shownName()) and gives the status for it, 2.
int reportTrouble(Host& host, std::string_view file, std::string_view reason);

// The same for a failure the host gave, in cardtag's words for it.
int reportFailure(Host& host, std::string_view file, Failure failure);

// The same for a file that did not open (or, `toCreate`, could not be
// written), named as cardtag names such a file: as it is on disk, or as it
// would have been created (FileSystem::failedName), else as given.
int reportOpenFailure(Host& host, std::string_view given, Failure failure, bool toCreate);

// Tells of a stop that came while a file was being replaced
// ("cardtag-table: stopped by SIGTERM") and gives the status of a stopped
// run (Keyboard::breakExitStatus()).
int reportStop(Host& host);

// Makes `bytes` the whole of the file `name` reaches, by a replacement
// (FileSystem::openReplacement: written beside it, then given its name):
// 0, or the status of a refusal or a stop, told.
int replaceWith(Host& host, const std::string& name, std::string_view bytes);
// The same for bytes made as they are written: `fill` writes them all into
// the replacement and answers the first write's failure, or kOk.
int replaceWith(Host& host, const std::string& name,
                const std::function<Failure(ReplacingFile&)>& fill);

// Whether `file`, an input just opened and named `name` as standard error
// names it, is neither standard stream.  When it is one, the reason is told
// on the other (messages/standard_streams.h), nothing else is written from then
// on, and the command ends with 2; so it does, with the reason, when the
// file's identity cannot be read.  Every subcommand asks it of every file
// it reads, before its report has begun.
bool streamsClear(Host& host, OpenFile& file, std::string_view name);

// Hands the display the rest of the report and ends standard output: a
// write or close the host refused is told as cardtag tells it
// ("cardtag-table: write error: REASON") and makes the status 2; else the
// status stays `status`.  Then every line held for standard error is
// written.
int finishOutput(Host& host, ToolOutput& out, int status);

}  // namespace cardtag
