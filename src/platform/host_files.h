// Files named as the table tool's user names them (on Windows in UTF-8, as
// commandWords gives them), with the system's own words for what went
// wrong.
//
// A name is first the host's path as given.  When no file is there, it is
// read as cardtag reads a name (dos_path.h): "\" separates folders, and a
// part that does not exist as spelled finds the one that matches it
// whatever its case.  A file to be written takes the name as given when
// that can be created (it exists, or its folder does and it holds no "\").
//
// Each host's files define these (posix/posix_host_files.cc,
// windows/windows_host_files.cc).
#pragma once

#include <memory>
#include <string>

#include "platform/files.h"

namespace cardtag {

// Opens a file for reads at byte positions; null on failure, with the
// system's reason for the name as given.  A directory is refused.
std::unique_ptr<RandomFile> openHostRandomFile(const std::string& path, std::string& reason);

// Opens a file for reading from start to end; null on failure (a
// directory included), with the system's reason.
std::unique_ptr<InputFile> openHostInputFile(const std::string& path, std::string& reason);

// Standard output, written as a file (a handle of its own: closing it
// leaves the process's standard output open).
std::unique_ptr<OutputFile> standardOutputFile();

// Reads the whole file into `text`, and the identity of the file read
// into `id`; false with the system's reason.
bool readHostFile(const std::string& path, std::string& text, FileId& id, std::string& reason);

enum class Replaced { done, kept, failed };

// Writes `bytes` beside `path` and renames the result over it, so that the
// file is either the whole new one or left as it was: done, or failed
// with the system's reason.  When the file that `path` reaches now is
// `keep` (the same file by identity, whatever its name), nothing is
// written: kept.
Replaced replaceHostFile(const std::string& path, const std::string& bytes, const FileId& keep,
                         std::string& reason);

}  // namespace cardtag
