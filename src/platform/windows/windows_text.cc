/*
 * Converts between the OEM code page, UTF-8 and wide characters, and puts system errors into
 * words. Each conversion asks Windows for the length first, then fills a string of that size.
 */
#include "platform/windows/windows_text.h"

#include <windows.h>

namespace cardtag {

namespace {

std::wstring toWide(unsigned codePage, std::string_view bytes) {
  // Windows refuses a length of 0 as an error, so empty text never reaches it.
  if (bytes.empty()) return {};
  const int n =
      MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(codePage, 0, bytes.data(), static_cast<int>(bytes.size()), wide.data(), n);
  return wide;
}

}  // namespace

std::wstring wideFromOem(std::string_view bytes) { return toWide(CP_OEMCP, bytes); }

std::wstring wideFromUtf8(std::string_view text) { return toWide(CP_UTF8, text); }

std::string oemFromWide(std::wstring_view wide) {
  if (wide.empty()) return {};
  const int size = static_cast<int>(wide.size());
  const int n = WideCharToMultiByte(CP_OEMCP, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_OEMCP, 0, wide.data(), size, bytes.data(), n, nullptr, nullptr);
  return bytes;
}

std::string windowsErrorText(unsigned long code) {
  wchar_t* text = nullptr;
  // Windows allocates the buffer and stores its address in text, hence the cast and the LocalFree
  // below. Inserts are ignored because no arguments are passed for them.
  const DWORD n = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring message = n > 0 ? std::wstring(text, n) : L"system error " + std::to_wstring(code);
  LocalFree(text);
  // "Access is denied.\r\n" becomes "Access is denied", ready to stand inside a line.
  while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' ||
                              message.back() == L'.' || message.back() == L' '))
    message.pop_back();
  return oemFromWide(message);
}

}  // namespace cardtag
