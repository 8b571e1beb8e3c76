// Everything the program needs of the host, made once in main (or by a
// test) and handed to the run.  Nothing else in the program touches the
// host.
#pragma once

#include "platform/diagnostic_sink.h"
#include "platform/display.h"
#include "platform/environment.h"
#include "platform/files.h"
#include "platform/keyboard.h"

namespace cardtag {

struct Host {
  Display& display;
  Keyboard& keyboard;
  FileSystem& files;
  Environment& environment;
  DiagnosticSink& diagnostics;
};

}  // namespace cardtag
