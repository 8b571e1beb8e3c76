// How a standard stream took what the program gave it, told once at its
// end.
#pragma once

#include <string>

namespace cardtag {

struct StreamEnd {
  // Its reader went away (a closed pipe): what came after was skipped.
  // Not a refusal: the run goes on to its own end (Keyboard's
  // closedPipeStatus() says what that does to the status).
  bool closedPipe = false;
  // The host's words for any other refusal of a write or of the close
  // ("No space left on device"); empty when all of it was taken.
  std::string refusal;
};

}  // namespace cardtag
