// Everything the program needs of the host, made once in main (or by a
// test) and handed to the run.  Nothing else in the program touches the
// host.
#pragma once

#include "host/diagnostic_sink.h"
#include "host/display.h"
#include "host/environment.h"
#include "host/files.h"
#include "host/keyboard.h"

namespace cardtag {

struct Host {
  Display& display;
  Keyboard& keyboard;
  FileSystem& files;
  Environment& environment;
  DiagnosticSink& diagnostics;
};

}  // namespace cardtag
