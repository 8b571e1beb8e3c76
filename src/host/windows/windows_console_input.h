// A deck typed at the console (a deck named CONIN$).
//
// The console's own line reading would echo the keys over the live screen
// and hold the run until Enter, where Ctrl-C cannot reach it.  So the keys
// are read as they come, never shown, and a line is handed on at Enter as
// its text and CR LF, in the OEM code page (a character it cannot hold as
// "?").  Backspace takes back the line's last character; Ctrl-Z is passed
// on, and ends the deck as it does in a file.  read() says noDataYet until
// a line is whole, and waitForData() waits on the console for at most the
// time it is given, so a break is seen within the reader's wait slice.
#pragma once

#include <string>

#include "host/files.h"
#include "host/windows/windows_open.h"

namespace cardtag {

class WindowsConsoleInput : public InputFile {
 public:
  // Takes the handle, a console input opened by `name`; the console's mode
  // comes back as it was when the file is destroyed.
  WindowsConsoleInput(OwnedHandle handle, std::string name);
  ~WindowsConsoleInput() override;
  ReadResult read(char* buffer, std::size_t capacity) override;
  Failure waitForData(int milliseconds) override;
  // Not on disk: the handle itself.
  Failure id(FileId& id) override;
  std::string_view hostName() const override { return name_; }

 private:
  void takeKeys();

  OwnedHandle owned_;
  void* handle_;
  std::string name_;
  unsigned long savedMode_ = 0;
  std::wstring line_;  // typed since the last Enter
  std::string ready_;  // whole lines not yet read
};

// True when the handle is a console's input.
bool isConsoleInput(void* handle);

}  // namespace cardtag
