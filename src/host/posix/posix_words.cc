#include "host/host_words.h"

namespace cardtag {

const std::string_view kStopStatusesHelp =
    "130 stopped by Ctrl-C, 128 + its number stopped by another signal (143\n"
    "SIGTERM, 129 SIGHUP).";

// Names are bytes here: no name is refused for its characters.
std::string notInCodePageCause() { return "holds characters that the code page cannot hold"; }

const std::string_view kHostHelpWord;

std::string lineFeedAdvice(std::string_view) { return "convert with unix2dos"; }

// The mark goes in place: the rest of the file stays as it is.
std::string byteOrderMarkAdvice(std::string_view deck, std::string_view) {
  return "sed -i '1s/^\\xEF\\xBB\\xBF//' " + std::string(deck);
}

std::string utf16Advice(std::string_view deck, std::string_view copy) {
  return "iconv -f UTF-16 -t CP437 " + std::string(deck) + " | unix2dos > " + std::string(copy);
}

}  // namespace cardtag
