/*
 * Joins program and reason into one line, without a line end.
 */
#include "messages/write_error.h"

namespace cardtag {

std::string writeErrorLine(std::string_view program, std::string_view reason) {
  std::string line(program);
  line += ": write error: ";
  line += reason;
  return line;
}

}  // namespace cardtag
