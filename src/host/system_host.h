// The real host the program runs on, made once in main.  Which host (POSIX
// or Windows) is the build's choice: each host's files define these.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/host.h"

namespace cardtag {

// The arguments both programs read, each as the host handed it over whole: on
// POSIX the arguments after the program's name; on Windows the arguments
// of the raw command tail (the text after the program's name in the
// process's own command line, split by base/command_tail.h), each then in the
// console's OEM code page (windows/windows_text.h).
std::vector<std::string> commandArguments(int argc, char** argv);

// This host's file system alone, for tests that hold on every host.
std::unique_ptr<FileSystem> makeHostFileSystem();

// Builds the keyboard, files, environment and display of this host, the
// display chosen by what standard output is.  One per process.  Destroying
// it puts the console back as it was found.
class SystemHost {
 public:
  SystemHost();
  ~SystemHost();
  SystemHost(const SystemHost&) = delete;
  SystemHost& operator=(const SystemHost&) = delete;
  Host& host();

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

// The host as the table tool has it: the same file system and
// environment, its reports written as plain text to standard output (the
// snapshot display's showText()), its lines to standard error through the
// same sink, and a ToolKeyboard: the tool changes no console setting and
// installs no signal handler but while a file is being replaced (files.h:
// ReplacingFile), so a signal ends it as it ends any program, and a closed
// standard output ends it quietly where the host sends a signal for that;
// a write past the file-size limit fails instead (POSIX's SIGXFSZ is
// ignored).  One per process.
class ToolHost {
 public:
  ToolHost();
  ~ToolHost();
  ToolHost(const ToolHost&) = delete;
  ToolHost& operator=(const ToolHost&) = delete;
  Host& host();

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

}  // namespace cardtag
