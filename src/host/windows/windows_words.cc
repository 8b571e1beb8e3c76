#include "host/host_words.h"

#include <windows.h>

namespace cardtag {

const std::string_view kStopStatusesHelp =
    "130 stopped by Ctrl-C or Ctrl-Break, 129 the console window closed, 143 a\n"
    "log-off or shutdown.";

const std::string_view kHostHelpWord = "/?";

namespace {

// PowerShell's Set-Content writes CR LF line ends, in the OEM code page
// when asked.
std::string powerShellCopy(std::string_view deck) {
  return "in PowerShell, Get-Content " + std::string(deck) + " | Set-Content -Encoding OEM NEW.DCK";
}

constexpr std::string_view kNotepadAnsi = "in Notepad, \"Save as\" with the encoding ANSI";

}  // namespace

// Names are read in the system's OEM code page (windows_text.h), which
// chcp, the console's, does not change.
std::string notInCodePageCause() {
  return "holds characters that code page " + std::to_string(GetOEMCP()) + " cannot hold";
}

std::string lineFeedAdvice(std::string_view deck) { return powerShellCopy(deck); }

std::string byteOrderMarkAdvice(std::string_view) { return std::string(kNotepadAnsi); }

std::string utf16Advice(std::string_view deck) {
  return std::string(kNotepadAnsi) + ", or " + powerShellCopy(deck);
}

}  // namespace cardtag
