// The real file system of Windows, reached through DOS names (base/dos_path.h).
//
// The name is opened as given, read in the OEM code page (windows_text.h),
// with the wide-character API: Windows itself knows drive letters, "\" and
// names that match whatever their case.  Only what Windows would not tell
// apart from other refusals is checked first: a drive letter that does not
// exist is code 68; the bytes DOS refuses in a name, a device's name and
// bytes that are no text in the code page are code 64.  An
// open file's host name is the name it was opened by, each part spelled as
// its folder holds it where only the case of a to z differs (DECK opens and
// names deck), as on the POSIX host.
#pragma once

#include <cstddef>

#include "host/files.h"
#include "host/windows/windows_typed_names.h"

namespace cardtag {

class WindowsFileSystem : public FileSystem {
 public:
  Failure openInput(std::string_view name, std::unique_ptr<InputFile>& file) override;
  Failure openRandom(std::string_view name, std::unique_ptr<RandomFile>& file) override;
  // The identity of a file on disk is its volume's serial number and its
  // index; the output's lock is LockFileEx on the whole file.
  Failure openOutput(std::string_view name, std::unique_ptr<OutputFile>& file) override;
  std::string failedName(std::string_view name, bool toCreate) override;
  // The file beside is made in the same folder and moved over the file
  // once whole (MoveFileEx), which takes the permissions the folder gives a
  // new file.  While it is open the console's stops are taken
  // (stop_requests.h: StopsTaken).
  Failure openReplacement(std::string_view name, std::unique_ptr<ReplacingFile>& file) override;
  // The OEM bytes as the characters they are, in UTF-8, or what was typed
  // for them.
  std::string nameText(std::string_view name) override;

  // The names typed that the code page cannot hold, remembered as the
  // command line and PATH are read.
  TypedNames typedNames;
  // A file on disk only: a pipe or a console has no identity another
  // handle could share (idOfHandle).
  bool standardStreamId(StandardStream stream, FileId& id) override;
};

// The identity of an open handle (a HANDLE) as FileId tells it.
[[nodiscard]] Failure idOfHandle(void* handle, FileOp op, FileId& id);

// The one loop on this host that writes all of a text to a handle:
// standard output's channel (host/output_channel.h), the output files and
// the replacements are written through it.  0 when all n
// bytes were taken, or the Windows error of the first refusal
// (ERROR_DISK_FULL when the host took no byte); what was written before a
// refusal stays.
unsigned long writeAll(void* handle, const char* data, std::size_t n);

}  // namespace cardtag
