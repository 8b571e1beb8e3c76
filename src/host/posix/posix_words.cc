#include "host/host_words.h"

namespace cardtag {

const std::string_view kStopStatusesHelp =
    "130 stopped by Ctrl-C,\n"
    "128 + its number stopped by another signal (143 SIGTERM, 129 SIGHUP).\n";

// Before make install man has no entry for it: the page in the source
// folder then.
std::string manualName(std::string_view program, bool installed) {
  std::string name = "man " + std::string(program);
  if (!installed) name += " (in the source folder: man -l man/" + std::string(program) + ".1)";
  return name;
}

// Names are bytes here: no name is refused for its characters.
std::string notInCodePageCause() { return "holds characters that the code page cannot hold"; }

const std::string_view kHostHelpWord;

std::string lineFeedAdvice(std::string_view) { return "convert with unix2dos"; }

// The mark goes in place: the rest of the file stays as it is.
std::string byteOrderMarkAdvice(std::string_view deck, std::string_view) {
  return "sed -i '1s/^\\xEF\\xBB\\xBF//' " + std::string(deck);
}

// iconv's UTF-16 reads the byte order from the mark and drops it; without
// a mark it assumes one order, which the file need not be in, so the order
// found is named.  UTF-16LE or UTF-16BE would keep a mark as the character
// U+FEFF, which code page 437 lacks: iconv stops at it.
std::string utf16Advice(std::string_view deck, Utf16Form form, std::string_view copy) {
  const std::string_view from = form.marked ? "UTF-16" : form.bigEndian ? "UTF-16BE" : "UTF-16LE";
  return "iconv -f " + std::string(from) + " -t CP437 " + std::string(deck) + " | unix2dos > " +
         std::string(copy);
}

}  // namespace cardtag
