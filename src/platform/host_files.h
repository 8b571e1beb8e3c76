// Files named by host paths, for the table tool: paths as the host writes
// them (on Windows in UTF-8, as commandWords gives them), no DOS-name
// rules, and the system's own words for what went wrong.
//
// Each host's files define these (posix_host_files.cc, windows_host_files.cc).
#pragma once

#include <memory>
#include <string>

#include "platform/files.h"

namespace cardtag {

// Opens a file for reads at byte positions; null on failure, with the
// system's reason.  A directory is refused.
std::unique_ptr<RandomFile> openHostRandomFile(const std::string& path, std::string& reason);

// Opens a file for reading from start to end; null on failure (a
// directory included), with the system's reason.
std::unique_ptr<InputFile> openHostInputFile(const std::string& path, std::string& reason);

// Standard output, written as a file (a handle of its own: closing it
// leaves the process's standard output open).
std::unique_ptr<OutputFile> standardOutputFile();

// Reads the whole file into `text`; false with the system's reason.
bool readHostFile(const std::string& path, std::string& text, std::string& reason);

// Writes `bytes` beside `path` and renames the result over it, so that the
// file is either the whole new one or left as it was; false with the
// system's reason.
bool replaceHostFile(const std::string& path, const std::string& bytes, std::string& reason);

}  // namespace cardtag
