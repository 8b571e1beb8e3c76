// The real keyboard, environment and console of Windows.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "host/display.h"
#include "host/environment.h"
#include "host/keyboard.h"
#include "host/output_channel.h"
#include "host/windows/windows_typed_names.h"
#include "hostparts/terminal_display.h"

namespace cardtag {

// Ctrl-C and Ctrl-Break reach a console control handler, which only sets a
// flag that the run looks at between its steps; the console closing, a
// log-off and a shutdown ask to stop from outside the same way.  The key
// wait reads one key from the console input without echo.  A run stopped
// by Ctrl-C or Ctrl-Break ends with 130, one stopped by the console
// closing with 129, by a log-off or shutdown with 143.  A closed pipe on a
// standard stream changes no status.
class WindowsKeyboard : public Keyboard {
 public:
  // Installs the control handler; one keyboard per process.
  WindowsKeyboard();
  bool breakFromKeyboard() override;
  int breakExitStatus() override;
  std::string_view breakCause() override;
  // 0: a closed pipe ends no process here, so the run's own status stands.
  int closedPipeStatus() override { return 0; }
  void discardTyped() override;
  // Ends at a key, or at a further stop.
  void waitForKey() override;
  bool isConsole() override;
  // Nothing to do: a Windows console shows typed keys only while a program
  // reads them with echo on, and the program reads keys only without it
  // (a deck typed at the console too: windows_console_input.h).
  void hideTyping() override {}
  // holdOwnConsoleWindow(), not after a stop from outside.
  void holdOwnWindow();
};

// At the very end, when the console is the program's own (started by a
// double click, its window closes with the program): "Press any key to
// close this window" after whatever was printed, and a key wait.  Not when
// a key wait of the run held it already and nothing was written to the
// console after it; never when the console is shared, as with cmd.exe or a
// script.  Both programs end so: the table tool, which installs no console
// handler, ends at a Ctrl-C there as any program does.
void holdOwnConsoleWindow();

// PATH as Windows has it: only the DOS form, entries between ";", an
// entry wrapped in double quotes read without them, as cmd reads it.
// Values are in the OEM code page (windows_text.h): an entry holding a
// character it cannot hold is passed over, as any name that is no file.
class WindowsEnvironment : public Environment {
 public:
  // PATH entries the code page cannot hold are remembered in `typed`.
  explicit WindowsEnvironment(TypedNames& typed) : typed_(typed) {}
  std::string get(std::string_view name) override;
  char hostListSeparator() const override { return 0; }
  // Empty: what the program says of its folder is said relative to it.
  std::string programFolder() override { return {}; }

 private:
  TypedNames& typed_;
};

// The PATH value with each entry that is wrapped in double quotes
// unwrapped.
std::string withoutQuotedEntries(std::string_view path);

// Draws the model live on the console that standard output is: by the
// console output API, cell by cell in the console's colours, at the top of
// its window; where the console has no screen buffer to write, by
// virtual-terminal sequences in UTF-8 (the frames of TerminalDisplay).  The console's mode and
// output code page are put back as they were at finish() and at destruction, whichever comes first.
class WindowsConsoleDisplay : public Display {
 public:
  explicit WindowsConsoleDisplay(void* console);
  ~WindowsConsoleDisplay() override;
  bool frameDue() override;
  void flush(Screen& screen) override;
  void finish(Screen& screen) override;
  void showText(std::string_view text) override;
  StreamEnd closeOutput() override;

 private:
  void drawCells(Screen& screen);
  void restore();

  void* console_;
  unsigned long savedMode_ = 0;
  unsigned savedCodePage_ = 0;
  bool virtualTerminal_ = false;
  bool restored_ = false;
  TerminalDisplay terminal_{1};
  OutputChannel out_{1};
  FramePacer pacer_;
  unsigned short attributes_ = 7;
  std::array<wchar_t, 256> glyphs_{};
};

}  // namespace cardtag
