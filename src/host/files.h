// The file system as the program sees it: DOS-style names, three kinds of
// open file, and failure codes instead of errno.
//
// It is an interface so that every file rule can be tested in memory, and
// any operation made to fail on demand (tests/fakes/fake_host.h).  Each
// host's own (posix/posix_files.h, windows/windows_files.h) maps DOS names
// onto its file system, and writes output files from a thread of their own
// (hostparts/write_behind.h).
//
// Which file is which is told only by files the program holds open, never
// by names: a name can be made to point elsewhere between two looks at it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "base/failure_codes.h"

namespace cardtag {

// What makes two open files the same file: two numbers the host gives every
// file it holds open (each host's files header says which).
struct FileId {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  bool operator==(const FileId&) const = default;
};

// What a read gave: `got` bytes (none at the end of the file), or no data
// yet, or a failure.
struct ReadResult {
  std::size_t got = 0;
  bool noDataYet = false;
  Failure failure = kOk;
};

// What every open file tells of itself.
class OpenFile {
 public:
  virtual ~OpenFile() = default;
  // The identity of the open file.
  [[nodiscard]] virtual Failure id(FileId& id) = 0;
  // The name the host opened, as the host writes it (each host's files
  // header says how it is found); empty when the host keeps none, and then
  // the name as given stands for it.
  virtual std::string_view hostName() const { return {}; }
};

// The name the host opened the file by, else the name as given: the name
// standard error shows for an open file.
inline std::string nameOf(const OpenFile& file, std::string_view given) {
  const std::string_view host = file.hostName();
  return std::string(host.empty() ? given : host);
}

// A file read from start to end in large blocks.  It may be a pipe or a
// device that delivers its data slowly, or never.
class InputFile : public OpenFile {
 public:
  // Reads up to `capacity` bytes.  Never waits for data that has not come:
  // then it answers noDataYet, having read nothing, and waitForData() says
  // when to read again.
  [[nodiscard]] virtual ReadResult read(char* buffer, std::size_t capacity) = 0;
  // Waits until a read has data or the end to give, or `milliseconds` have
  // passed, or a signal arrived: whichever comes first.  A file on disk has
  // its data at once.
  [[nodiscard]] virtual Failure waitForData(int milliseconds) = 0;
};

// A file read at byte positions, read-only.
class RandomFile : public OpenFile {
 public:
  // Reads up to n bytes at a 0-based offset; fewer (down to none) at or
  // near the end of the file, which is no failure.
  [[nodiscard]] virtual Failure readAt(std::uint64_t offset, char* buffer, std::size_t n,
                                       std::size_t& got) = 0;
};

// The program's output is lines of this many bytes (convert/output_writer.h),
// given to an output file in whole lines: a host may write a pipe in whole
// lines, so that a stop leaves whole lines in it.
inline constexpr std::size_t kOutputRecordSize = 100;

// The extension of the program's output file, which it adds to an output
// name given without one (run/command_line.h): a host that names files by
// what was typed names such a file too (windows/windows_typed_names.h).
inline constexpr std::string_view kOutputExtension = ".LRN";

// A file written from start to end.  It opens with its old contents in
// place, so that it can be compared with the input files and locked before
// anything in it is lost; empty() clears it.
class OutputFile : public OpenFile {
 public:
  // Takes an exclusive hold on the file for this run, without waiting, and
  // keeps it until close().  kPermissionDenied (70) when another run (or
  // program) holds it.  On a file system that cannot lock files it is kOk
  // and `note` is set to HostNote::cannotLock: the file stays unlocked.
  // Otherwise `note` is left alone.
  [[nodiscard]] virtual Failure lock(HostNote& note) = 0;
  // Empties the file (a file on disk; a device or pipe has nothing to
  // empty).  Writes begin at its start.  `emptied` is set to the bytes it
  // held, now gone: 0 for a file that was empty, a device or a pipe.
  [[nodiscard]] virtual Failure empty(std::uint64_t& emptied) = 0;
  // Writes all n bytes, or fails; what was written before a failure stays.
  // Code 61 when the disk took fewer bytes than were sent, or the file
  // would grow past the size this process may write.  A write that waits
  // for a pipe's reader to take more is ended by a stop request (the
  // keyboard's breakPending()) within a tenth of a second, with
  // kBreakPending, when the reader takes nothing more; the pipe then holds
  // whole lines.  (The POSIX host's files: posix/posix_files.h.)
  [[nodiscard]] virtual Failure write(const char* data, std::size_t n) = 0;
  // Closes the file; what the host refuses on closing is a failure too.
  [[nodiscard]] virtual Failure close() = 0;
  // Memory of the file's own that the caller may build its next bytes in:
  // write() given bytes from the start of it takes them without a copy.
  // Valid until the next write() or close(); the block lent after a write
  // may be another.  Empty (the default) when the file has none to lend.
  virtual std::span<char> lend() { return {}; }
};

// A file that takes the place of another whole: its bytes go to a new
// file beside the one the name reaches, which takes that name only at
// commit(), so that the name reaches either all of the new bytes or the
// file as it was.  The file beside is named for its file and for cardtag
// (besideFileName(), hostparts/replacement.h), so that one left by a process
// killed outright is known for what it is.  A replacement that was not
// committed is removed when it goes.
//
// While one is open, a stop request (SIGINT, SIGTERM, SIGHUP; on Windows
// Ctrl-C, Ctrl-Break, the console closing) does not end the process: it is
// the keyboard's break (Keyboard::breakPending(), with its cause and
// status), write() and commit() then answer kBreakPending, and the caller
// ends as a stopped run ends, the file beside removed.  Before the first
// replacement opens and after the last goes, the signals are as they were.
class ReplacingFile {
 public:
  virtual ~ReplacingFile() = default;
  // Writes all n bytes, or fails; what was written before a failure stays
  // in the file beside.  A stop pending ends it between pieces of a
  // megabyte: kBreakPending.  A file-size limit is code 61 as a full disk
  // is.
  [[nodiscard]] virtual Failure write(const char* data, std::size_t n) = 0;
  // Gives the written file the name; kOk, or a failure (kBreakPending
  // among them) with the name reaching the old file as it was.
  [[nodiscard]] virtual Failure commit() = 0;
};

// The two standard streams the program writes: the screen (or a report)
// and the lines of standard error.
enum class StandardStream { output, error };

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // Opens an existing file for reading, without waiting for a pipe's
  // writer.  A directory fails with 75 and the reason isDirectory.
  [[nodiscard]] virtual Failure openInput(std::string_view name,
                                          std::unique_ptr<InputFile>& file) = 0;
  [[nodiscard]] virtual Failure openRandom(std::string_view name,
                                           std::unique_ptr<RandomFile>& file) = 0;
  // Opens the file for writing, creating it when there is none; an
  // existing file keeps its contents until OutputFile::empty().  A pipe
  // that nobody reads yet is waited for until a reader comes, or a stop
  // request ends the wait within a tenth of a second: kBreakPending, and
  // no file is open.  (The POSIX host's files, as for write().)
  [[nodiscard]] virtual Failure openOutput(std::string_view name,
                                           std::unique_ptr<OutputFile>& file) = 0;
  // For naming a file whose open failed: the host's name of the file this
  // DOS name reaches when one exists, spelled as on disk; else, with
  // `toCreate`, the name a file created by it would get, when its folder
  // exists; else empty, and the name as typed stands for it.
  virtual std::string failedName(std::string_view name, bool toCreate) {
    (void)name;
    (void)toCreate;
    return {};
  }
  // Opens a replacement for the file the name reaches, found as
  // openOutput() finds it: an existing regular file, or a new one in an
  // existing folder.  A symbolic link is followed to the file it names,
  // which is replaced while the link stays; a link to nothing is refused
  // (76, danglingLink), as is anything but a regular file (75: a folder
  // isDirectory, a device or pipe notRegularFile), and a folder on the way
  // that does not exist is code 76, as for an output.  The new file gets
  // the permissions of the file it replaces, or those a new file gets
  // (each host's files header says which).
  [[nodiscard]] virtual Failure openReplacement(std::string_view name,
                                                std::unique_ptr<ReplacingFile>& file) = 0;
  // The name as standard error shows it, in UTF-8: the host's names are
  // their bytes as they stand, unless the host reads them in a code page
  // of its own (windows/windows_files.h).
  virtual std::string nameText(std::string_view name) { return std::string(name); }
  // The identity of a standard stream as the process was given it, so that
  // a stream that is a file the program reads is never written: false when
  // the stream is closed, or is a terminal, a console or another device,
  // whose writes never reach what is read from it.  Each host's files
  // header says which streams have one.
  [[nodiscard]] virtual bool standardStreamId(StandardStream stream, FileId& id) = 0;
};

}  // namespace cardtag
