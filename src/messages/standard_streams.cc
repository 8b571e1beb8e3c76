/*
 * Compares the identities of standard output and standard error with that of an input, then words
 * the refusal and picks the stream that can carry it.
 */
#include "messages/standard_streams.h"

#include "base/shown_name.h"
#include "messages/line_head.h"

namespace cardtag {

StandardStreamIds standardStreamIds(FileSystem& files) {
  StandardStreamIds ids;
  ids.hasOutput = files.standardStreamId(StandardStream::output, ids.output);
  ids.hasError = files.standardStreamId(StandardStream::error, ids.error);
  return ids;
}

StreamsRead streamsReading(const StandardStreamIds& streams, const FileId& input) {
  // The flag is tested first, so the identity of a stream that is no file never counts as a match.
  return {.output = streams.hasOutput && streams.output == input,
          .error = streams.hasError && streams.error == input};
}

std::string streamsReadLine(std::string_view program, StreamsRead read, std::string_view file,
                            std::string_view reader) {
  std::string line = lineHead(program);
  // The last arm is also reached when neither flag is set, so call this only when read.any()
  // holds.
  line += read.output && read.error ? "standard output and standard error are "
          : read.output             ? "standard output is "
                                    : "standard error is ";
  line += shownName(file);
  line += ", which ";
  line += reader;
  line += " reads";
  return line;
}

void tellStreamsRead(Host& host, StreamsRead read, std::string_view line) {
  if (!read.error) {
    host.diagnostics.writeLine(line);
    return;
  }
  host.diagnostics.silence();
  if (!read.output) {
    // showText() writes its text as it is, so the line end is added here.
    std::string text(line);
    text += '\n';
    host.display.showText(text);
  }
}

}  // namespace cardtag
