// A standard stream that is a file the program reads is never written:
// `cardtag deck out >> deck` or `2>> LEARN.FND` would add the screen or the
// warnings to the deck or the table.  Each input is checked against both
// streams, by identity, as soon as it is open; a stream that is one ends
// the program before anything is written to it (not even the refusal), with
// the reason on the stream that is still safe, or nowhere.  Both programs
// use it: cardtag for its deck and LEARN.FND, cardtag-table for every file
// it reads.
#pragma once

#include <string>
#include <string_view>

#include "host/files.h"
#include "host/host.h"

namespace cardtag {

// The identities of the standard streams, asked of the host once.
struct StandardStreamIds {
  bool hasOutput = false;  // standard output is a file (FileSystem::standardStreamId)
  bool hasError = false;
  FileId output;
  FileId error;
};

StandardStreamIds standardStreamIds(FileSystem& files);

// Which standard streams are an input.
struct StreamsRead {
  bool output = false;
  bool error = false;
  bool any() const { return output || error; }
};

// Which of the streams are the file whose identity is `input`.
StreamsRead streamsReading(const StandardStreamIds& streams, const FileId& input);

// The reason, `file` being the input's name as standard error shows it:
// "PROGRAM: standard output is payroll.dck, which READER reads" (with
// "standard output and standard error are" when both are).
std::string streamsReadLine(std::string_view program, StreamsRead read, std::string_view file,
                            std::string_view reader);

// Tells `line` on the one standard stream that is not read (on neither when
// both are), and from then on writes nothing to standard error when it is
// read.  The caller writes nothing more to a standard output that is read.
void tellStreamsRead(Host& host, StreamsRead read, std::string_view line);

}  // namespace cardtag
