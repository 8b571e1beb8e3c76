#include "messages/failure_cause.h"

#include "base/dos_path.h"
#include "host/host_words.h"
#include "messages/failure_texts.h"

namespace cardtag {

std::string failureCause(Failure code, std::string_view file, std::string_view stepWords) {
  std::string words(stepWords);
  if (words.empty())
    words = code.reason() == HostReason::none ? ownCause(code) : hostReasonText(code.reason());
  if (code == kBadFileName && namesDosDevice(file)) words = "names a device, not a file";
  // Windows' prefix for long paths holds "?", a wildcard in a DOS name.
  if (code == kBadFileName && file.starts_with("\\\\?\\"))
    words = "begins with the long-path prefix \\\\?\\, which DOS names do not know";
  if (code.reason() == HostReason::notInCodePage) return notInCodePageCause();
  if (!words.empty()) return std::string(words);
  // A code without words of its own keeps the report's text and its number.
  std::string text(failureText(code));
  if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z') text[0] = static_cast<char>(text[0] + 32);
  text += " (code ";
  text += std::to_string(code.code());
  text += ')';
  return text;
}

}  // namespace cardtag
