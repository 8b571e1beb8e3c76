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

}  // namespace cardtag
