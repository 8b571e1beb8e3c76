// The file system as the program sees it: DOS-style names, three kinds of
// open file, and failure codes instead of errno.
//
// It is an interface so that every file rule can be tested in memory, and
// any operation made to fail on demand (fake_host.h).  The real one
// (posix_files.h) maps DOS names onto this host.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/failure_codes.h"

namespace cardtag {

// What makes two names the same file (device and inode on this host).
struct FileId {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  bool valid = false;
  bool operator==(const FileId&) const = default;
};

// A file read from start to end in large blocks.
class InputFile {
 public:
  virtual ~InputFile() = default;
  // Reads up to `capacity` bytes; got == 0 means the end of the file.
  [[nodiscard]] virtual Failure read(char* buffer, std::size_t capacity, std::size_t& got) = 0;
  virtual FileId id() const = 0;
};

// A file read at byte positions, read-only.
class RandomFile {
 public:
  virtual ~RandomFile() = default;
  // Reads up to n bytes at a 0-based offset; fewer (down to none) at or
  // near the end of the file, which is no failure.
  [[nodiscard]] virtual Failure readAt(std::uint64_t offset, char* buffer, std::size_t n,
                                       std::size_t& got) = 0;
};

// A file written from start to end.
class OutputFile {
 public:
  virtual ~OutputFile() = default;
  // Writes all n bytes, or fails; what was written before a failure stays.
  // Code 61 when the disk took fewer bytes than were sent.
  [[nodiscard]] virtual Failure write(const char* data, std::size_t n) = 0;
  // Closes the file; what the host refuses on closing is a failure too.
  [[nodiscard]] virtual Failure close() = 0;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // Opens an existing file for reading.  A directory fails with 75.
  [[nodiscard]] virtual Failure openInput(std::string_view name,
                                          std::unique_ptr<InputFile>& file) = 0;
  [[nodiscard]] virtual Failure openRandom(std::string_view name,
                                           std::unique_ptr<RandomFile>& file) = 0;
  // Creates the file, or empties the existing one.
  [[nodiscard]] virtual Failure createOutput(std::string_view name,
                                             std::unique_ptr<OutputFile>& file) = 0;
  // The identity of an existing file; invalid when there is none.
  virtual FileId idOf(std::string_view name) = 0;
};

}  // namespace cardtag
