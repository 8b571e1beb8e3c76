// The real file system of this host, reached through DOS names (base/dos_path.h).
//
// A path component that does not exist as spelled is looked up in its
// directory without regard to the case of a to z (the first match in byte
// order wins), so DECK finds deck.  A file that is created takes the
// spelling given.  A missing directory on the way is code 76.  A FileId
// is the file's device and inode numbers.  An open file's host name is the
// path it was opened by, each component spelled as on disk, relative paths
// without a leading "./" (decks/deck1.dck for DECKS\DECK1.DCK).  An output
// that is a pipe (or a terminal) is written without blocking and waited for
// in slices of kStopLookMs (posix_stop.h), so that a stop ends a wait for
// its reader, at the open as at a write; a pipe takes whole lines of at
// most PIPE_BUF bytes at a time, and once a stop is pending what is not yet
// written is dropped between them (a file on disk still gets every byte).
// A pipe whose reader has gone away refuses the write: code 75, with the
// reason readerGone.  A file read at positions must be a file on disk: a
// pipe or a device opens, but refuses every read with code 57 and the
// reason notRegularFile.
#pragma once

#include <string>

#include "host/files.h"
#include "host/posix/posix_dos_names.h"

namespace cardtag {

class PosixFileSystem : public FileSystem {
 public:
  Failure openInput(std::string_view name, std::unique_ptr<InputFile>& file) override;
  Failure openRandom(std::string_view name, std::unique_ptr<RandomFile>& file) override;
  Failure openOutput(std::string_view name, std::unique_ptr<OutputFile>& file) override;
  std::string failedName(std::string_view name, bool toCreate) override;
  // The file beside is made in the folder of the file replaced (the
  // link's target's folder for a link), so that rename(2) gives it the
  // name at once.  It gets the permission bits of the file it replaces, a
  // new one rw-r--r-- less the umask, as a new file from the shell.
  // While it is open the stop signals are taken (stop_requests.h:
  // StopsTaken).
  Failure openReplacement(std::string_view name, std::unique_ptr<ReplacingFile>& file) override;
  // Every stream but a character device (a terminal, /dev/null): a file
  // on disk, a pipe, a socket.
  bool standardStreamId(StandardStream stream, FileId& id) override;
};

}  // namespace cardtag
