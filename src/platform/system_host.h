// The real host the program runs on, made once in main.  Which host (POSIX
// or Windows) is the build's choice: each host's files define these.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/host.h"

namespace cardtag {

// The arguments cardtag reads, each as the host handed it over whole: on
// POSIX the arguments after the program's name; on Windows the arguments
// of the raw command tail (the text after the program's name in the
// process's own command line, split by command_tail.h), each then in the
// console's OEM code page (windows/windows_text.h).
std::vector<std::string> commandArguments(int argc, char** argv);

// The words of the command line after the program's name as host paths
// (host_files.h), for the table tool: on Windows split as Windows programs
// split them, in UTF-8.
std::vector<std::string> commandWords(int argc, char** argv);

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

}  // namespace cardtag
