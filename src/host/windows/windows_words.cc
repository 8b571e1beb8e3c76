#include "host/host_words.h"

#include <windows.h>

namespace cardtag {

const std::string_view kStopStatusesHelp =
    "130 stopped by Ctrl-C or\n"
    "Ctrl-Break, 129 the console window closed, 143 a log-off or shutdown.\n";

const std::string_view kHostHelpWord = "/?";

namespace {

// PowerShell's Set-Content writes CR LF line ends, in the OEM code page
// when asked; Get-Content reads the text in the encoding named.  Notepad's
// "ANSI" is the ANSI code page, not the OEM one the deck is read in, so
// the advice never goes through it: bytes above 127 would change.
std::string powerShellCopy(std::string_view encoding, std::string_view deck,
                           std::string_view copy) {
  return "in PowerShell, Get-Content -Encoding " + std::string(encoding) + " " +
         std::string(deck) + " | Set-Content -Encoding OEM " + std::string(copy);
}

}  // namespace

// The zip holds each manual as text beside its program.
std::string manualName(std::string_view program, bool) {
  return std::string(program) + ".txt, beside " + std::string(program) + ".exe";
}

// Names are read in the system's OEM code page (windows_text.h), which
// chcp, the console's, does not change.
std::string notInCodePageCause() {
  return "holds characters that code page " + std::to_string(GetOEMCP()) + " cannot hold";
}

std::string lineFeedAdvice(std::string_view deck) { return powerShellCopy("OEM", deck, "NEW.DCK"); }

// UTF-8, with the mark or without it; the text in code page 437 after.
std::string byteOrderMarkAdvice(std::string_view deck, std::string_view copy) {
  return powerShellCopy("UTF8", deck, copy);
}

// PowerShell calls UTF-16 little-endian, as Windows saves it, Unicode and
// big-endian BigEndianUnicode; read in its own order, a mark is dropped.
std::string utf16Advice(std::string_view deck, Utf16Form form, std::string_view copy) {
  return powerShellCopy(form.bigEndian ? "BigEndianUnicode" : "Unicode", deck, copy);
}

}  // namespace cardtag
