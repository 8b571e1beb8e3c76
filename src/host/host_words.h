// What the program says that differs between hosts: the host's own tools
// and the names of its stops.  Each host defines these once
// (posix/posix_words.cc, windows/windows_words.cc); the texts around them
// are the same on both.
#pragma once

#include <string>
#include <string_view>

namespace cardtag {

// The exit statuses of a stop, for --help: the end of the exit-status
// paragraph, whose first line goes on a line of 48 columns, each line
// ending in a line feed and at most 80 columns wide.
extern const std::string_view kStopStatusesHelp;

// The host's own word for help beside --help and -h, when it is the only
// word of the command line: "/?" on Windows, where "?" cannot be in a file
// name; empty where there is none.
extern const std::string_view kHostHelpWord;

inline bool isHostHelpWord(std::string_view word) {
  return !kHostHelpWord.empty() && word == kHostHelpWord;
}

// Whether the only word of a command line asks for help: --help, -h, or
// the host's own word.
inline bool isHelpWord(std::string_view word) {
  return word == "--help" || word == "-h" || isHostHelpWord(word);
}

// How --help names the manual of `program` ("cardtag" or "cardtag-table"):
// the one installed with it (`installed`, installed_files.h), or the one
// this build ships.
std::string manualName(std::string_view program, bool installed);

// Why a name typed with characters the code page cannot hold is refused
// (HostReason::notInCodePage), naming the code page the host reads names in.
std::string notInCodePageCause();

// How a file of UTF-16 text was saved: its byte order, and whether it
// begins with the mark that tells it (FF FE little-endian, FE FF
// big-endian).
struct Utf16Form {
  bool bigEndian = false;
  bool marked = false;
};

// How to mend a deck, `deck` being its name as standard error shows it:
// one whose lines end in line feeds alone, one that begins with a UTF-8
// byte-order mark, one of UTF-16 text saved in `form`.  Each is the end of
// a note, after what the deck should be; where the mended file is a copy,
// `copy` names it.  The advice keeps every byte of a deck in code page 437
// as it is.
std::string lineFeedAdvice(std::string_view deck);
std::string byteOrderMarkAdvice(std::string_view deck, std::string_view copy = "NEW.DCK");
std::string utf16Advice(std::string_view deck, Utf16Form form, std::string_view copy = "NEW.DCK");

}  // namespace cardtag
