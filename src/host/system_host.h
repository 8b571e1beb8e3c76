// The real host the program runs on, made once in main.  Which host (POSIX
// or Windows) is the build's choice: each host's files define these.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/host.h"

namespace cardtag {

// This host's file system alone, for tests that hold on every host.
std::unique_ptr<FileSystem> makeHostFileSystem();

// Which program a SystemHost serves.
enum class HostFor {
  // cardtag: the keyboard takes stop requests and the final key wait, the
  // display is chosen by what standard output is (a live screen on a
  // console or terminal that holds it, else one picture at the end), and
  // the console is put back as it was found when the host goes.
  run,
  // cardtag-table: its reports are written as plain text to standard
  // output (the snapshot display's showText()), its lines to standard
  // error through the same sink, and its keyboard is a ToolKeyboard: the
  // tool changes no console setting and installs no signal handler but
  // while a file is being replaced (files.h: ReplacingFile), so a signal
  // ends it as it ends any program, and a closed standard output ends it
  // quietly where the host sends a signal for that; a write past the
  // file-size limit fails instead (POSIX's SIGXFSZ is ignored).
  tool,
};

// The real host the program runs on, made once in main: the keyboard,
// files, environment, display and standard error of this host.  Which host
// (POSIX or Windows) is the build's choice: each host's files define it.
// One per process.
class SystemHost {
 public:
  explicit SystemHost(HostFor use);
  ~SystemHost();
  SystemHost(const SystemHost&) = delete;
  SystemHost& operator=(const SystemHost&) = delete;
  Host& host();

  // The arguments both programs read, each as the host handed it over
  // whole: on POSIX the arguments after the program's name; on Windows the
  // arguments of the raw command tail (the text after the program's name
  // in the process's own command line, split by base/command_tail.h), each
  // then in the console's OEM code page (windows/windows_text.h), what was
  // typed for one the code page cannot hold remembered by the files.
  std::vector<std::string> arguments(int argc, char** argv);

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

}  // namespace cardtag
