/*
 * Builds the message texts as strings without a line end, each starting from the one-argument
 * lineHead.
 */
#include "messages/line_head.h"

#include "base/shown_name.h"

namespace cardtag {

std::string lineHead(std::string_view program) {
  std::string line(program);
  line += ": ";
  return line;
}

std::string lineHead(std::string_view program, std::string_view file) {
  std::string line = lineHead(program);
  line += shownName(file);
  line += ": ";
  return line;
}

std::string stoppedLine(std::string_view program, std::string_view cause) {
  std::string line = lineHead(program);
  line += "stopped by ";
  // An empty cause still gives a whole sentence: "cardtag: stopped by a request to stop".
  line += cause.empty() ? std::string_view("a request to stop") : cause;
  return line;
}

std::string writeErrorLine(std::string_view program, std::string_view reason) {
  std::string line = lineHead(program);
  line += "write error: ";
  line += reason;
  return line;
}

}  // namespace cardtag
