// Where a cardtag-table report goes.
//
// The report gathers in `text`; with a file, whatever has gathered is
// written out a block at a time, so a report on a deck of any length takes
// constant memory.  Without one (as in tests) all of it stays in `text`.
#pragma once

#include <string>

#include "platform/failure_codes.h"
#include "platform/files.h"

namespace cardtag {

struct ToolOutput {
  std::string& text;
  OutputFile* file = nullptr;
  Failure failure = kOk;  // the first write that failed; later text is dropped
};

// Writes the gathered text to the file once it passes a block, or, with
// `all`, whatever there is.  Does nothing without a file.
void drainOutput(ToolOutput& out, bool all = false);

// Tells on `err` what kept a file from being read or written
// ("cardtag-table: FILE: REASON") and gives the status for it, 2.
int reportTrouble(std::string& err, const std::string& file, const std::string& reason);

// Tells on `err` that the report could not be written, as cardtag tells
// it (write_error.h), and gives the status for it, 2.
int reportOutputFailure(std::string& err, Failure f);

// Writes `rest`, what is left of the report, and closes the file.  A write
// or close the host refused is told as reportOutputFailure() tells it and
// makes the status 2; else the status stays `status`.
int finishOutput(OutputFile& file, const std::string& rest, std::string& err, int status);

}  // namespace cardtag
