/*
 * Converts text between UTF-16 and the OEM code page or UTF-8, and writes it to a console.
 * Conversions go through toWide and fromWide, which ask Windows for the length, size the buffer
 * and then convert. The OEM functions also convert the result back and compare it with the source
 * to detect loss; the UTF-8 ones do not.
 */
#include "host/windows/windows_text.h"

#include <windows.h>

#include <atomic>

namespace cardtag {

namespace {

bool toWide(unsigned codePage, DWORD flags, std::string_view bytes, std::wstring& wide) {
  wide.clear();
  // MultiByteToWideChar fails when given a length of zero, so empty text, which is a valid
  // conversion, is answered here.
  if (bytes.empty()) return true;
  const int size = static_cast<int>(bytes.size());
  const int n = MultiByteToWideChar(codePage, flags, bytes.data(), size, nullptr, 0);
  if (n <= 0) return false;
  wide.resize(static_cast<std::size_t>(n));
  return MultiByteToWideChar(codePage, flags, bytes.data(), size, wide.data(), n) == n;
}

// Best-fit mapping off where the code page allows flags at all; the
// round trip in oemFromWide is what makes the answer exact either way.
std::string fromWide(unsigned codePage, std::wstring_view wide) {
  if (wide.empty()) return {};
  const DWORD flags = codePage == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
  const int size = static_cast<int>(wide.size());
  const int n =
      WideCharToMultiByte(codePage, flags, wide.data(), size, nullptr, 0, nullptr, nullptr);
  if (n <= 0) return {};
  std::string bytes(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(codePage, flags, wide.data(), size, bytes.data(), n, nullptr, nullptr);
  return bytes;
}

// Comparing with the source tells a real "?", which passes, from a "?" put in for a missing
// character, which fails.
bool roundTrips(std::wstring_view wide, const std::string& bytes) {
  std::wstring back;
  return !bytes.empty() && toWide(CP_OEMCP, MB_ERR_INVALID_CHARS, bytes, back) && back == wide;
}

bool isHighSurrogate(wchar_t c) { return c >= 0xd800 && c < 0xdc00; }
bool isLowSurrogate(wchar_t c) { return c >= 0xdc00 && c < 0xe000; }

}  // namespace

std::string oemFromWide(std::wstring_view wide) {
  if (std::string whole = fromWide(CP_OEMCP, wide); wide.empty() || roundTrips(wide, whole))
    return whole;
  // Character by character, a surrogate pair as one.
  std::string bytes;
  for (std::size_t i = 0; i < wide.size();) {
    const std::size_t n =
        isHighSurrogate(wide[i]) && i + 1 < wide.size() && isLowSurrogate(wide[i + 1]) ? 2 : 1;
    const std::wstring_view one = wide.substr(i, n);
    const std::string got = fromWide(CP_OEMCP, one);
    bytes += roundTrips(one, got) ? got : std::string(1, kNoOemByte);
    i += n;
  }
  return bytes;
}

bool wideFromOem(std::string_view bytes, std::wstring& wide) {
  // Strict decoding refuses broken sequences; encoding back also refuses bytes whose character is
  // written with other bytes.
  return toWide(CP_OEMCP, MB_ERR_INVALID_CHARS, bytes, wide) && fromWide(CP_OEMCP, wide) == bytes;
}

std::wstring wideFromUtf8(std::string_view text) {
  std::wstring wide;
  toWide(CP_UTF8, 0, text, wide);
  return wide;
}

std::string utf8FromWide(std::wstring_view wide) { return fromWide(CP_UTF8, wide); }

std::string utf8FromOem(std::string_view bytes) {
  std::wstring wide;
  if (wideFromOem(bytes, wide)) return utf8FromWide(wide);
  // One refused sequence brings the whole text here, where every byte from 0x80 up becomes "?",
  // even one that would convert alone.
  std::string text;
  for (const char c : bytes) {
    const bool ascii = static_cast<unsigned char>(c) < 0x80;
    text += ascii ? c : kNoOemByte;
  }
  return text;
}

bool isConsoleOutput(void* handle) {
  DWORD mode = 0;
  return handle != INVALID_HANDLE_VALUE && handle != nullptr && GetConsoleMode(handle, &mode);
}

namespace {

std::atomic<unsigned long> textsWritten{0};

}  // namespace

unsigned long consoleTextsWritten() { return textsWritten.load(); }

bool writeConsoleText(void* handle, std::string_view utf8) {
  // Counted before the write, so a refused or empty text counts too.
  ++textsWritten;
  const std::wstring wide = wideFromUtf8(utf8);
  std::wstring_view rest = wide;
  // The console may take fewer units than offered, so the view advances by n: 40000 units, fully
  // taken, go as 16384, 16384 and 7232.
  while (!rest.empty()) {
    DWORD n = 0;
    const DWORD chunk = rest.size() > 16384 ? 16384 : static_cast<DWORD>(rest.size());
    if (!WriteConsoleW(handle, rest.data(), chunk, &n, nullptr)) return false;
    // Success with nothing written would repeat forever; the error is set here so that
    // GetLastError() explains the false.
    if (n == 0) {
      SetLastError(ERROR_WRITE_FAULT);
      return false;
    }
    rest.remove_prefix(n);
  }
  return true;
}

std::string windowsErrorText(unsigned long code) {
  wchar_t* text = nullptr;
  const DWORD n = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  // Copied before LocalFree releases the buffer Windows allocated; a code with no message gives
  // "system error" and its number.
  std::wstring message = n > 0 ? std::wstring(text, n) : L"system error " + std::to_wstring(code);
  LocalFree(text);
  while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' ||
                              message.back() == L'.' || message.back() == L' '))
    message.pop_back();
  return utf8FromWide(message);
}

}  // namespace cardtag
