// The deck's line rules (convert/deck_reader.h) read one byte at a time:
// the plainest reading, which the deck reader's tests and its fuzz target
// hold the reader to.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "convert/deck_reader.h"

namespace cardtag {

struct PlainReading {
  std::vector<std::string> lines;  // whole, not cut to a kept length
  LineFeedLines lineFeedLines;
};

// Ctrl-Z ends the data; a NUL is a byte of data but no character of a line;
// CR ends a line unless it follows a line feed of the line, and takes one
// LF directly after it.
inline PlainReading plainReading(const std::string& deck) {
  const std::string bytes = deck.substr(0, deck.find('\x1a'));
  PlainReading read;
  for (std::size_t i = 0; i < bytes.size();) {
    std::string text;
    while (i < bytes.size()) {
      const char c = bytes[i++];
      if (c == '\0') continue;
      if (c == '\r' && (text.empty() || text.back() != '\n')) {
        if (i < bytes.size() && bytes[i] == '\n') ++i;
        break;
      }
      text += c;
    }
    if (text.find('\n') != std::string::npos && read.lineFeedLines.count++ == 0)
      read.lineFeedLines.first = read.lines.size() + 1;
    read.lines.push_back(std::move(text));
  }
  return read;
}

}  // namespace cardtag
