#include "run/diagnostics.h"

#include <algorithm>

#include "cardtable/definitions_file.h"
#include "cardtable/load_failure.h"
#include "platform/cp437.h"
#include "platform/dos_path.h"
#include "platform/host_words.h"
#include "platform/shown_name.h"
#include "platform/storage_reserve.h"
#include "platform/write_error.h"
#include "run/deck_reader.h"
#include "run/definitions_search.h"

namespace cardtag {

namespace {

constexpr std::string_view kProgram = "cardtag: ";

std::string named(std::string_view file, std::string_view cause) {
  std::string line(kProgram);
  if (!file.empty()) {
    line += shownName(file);
    line += ": ";
  }
  line += cause;
  return line;
}

constexpr char kNoMatch[] = ": no match: ";
constexpr char kMults[] = ": several card types match: ";
constexpr char kInternalError[] = ": internal error: assigned card type ";
constexpr char kNotIn[] = " is not in ";

// The causes that depend on the step: the same code means one thing while
// the table loads and another while the deck is read.
std::string causeInStep(Failure code, RunStep step) {
  if (step == RunStep::load && isTableRefusal(code)) return tableRefusalCause(code);
  if (step == RunStep::startUp && code == kSubscriptOutOfRange)
    return "more than " + std::to_string(kMaxCommandWords) + " words on the command line";
  if (step == RunStep::convert && code == kInputPastEndOfFile) return std::string(kEmptyDeckCause);
  return {};
}

// The words for a failure the program raised itself.
std::string_view ownCause(Failure code) {
  switch (code.code()) {
    case kFileNotFound.code():
      return hostReasonText(HostReason::notFound);
    case kPathNotFound.code():
      return hostReasonText(HostReason::pathNotFound);
    case kPathFileAccessError.code():
      return hostReasonText(HostReason::permissionDenied);
    case kPermissionDenied.code():
      return hostReasonText(HostReason::inUse);
    case kTooManyFiles.code():
      return hostReasonText(HostReason::tooManyFiles);
    case kDiskFull.code():
      return hostReasonText(HostReason::diskFull);
    case kDeviceIoError.code():
      return hostReasonText(HostReason::ioError);
    case kBadFileName.code():
      return hostReasonText(HostReason::badName);
    case kDeviceUnavailable.code():
      return hostReasonText(HostReason::noDrive);
    case kOutOfStringSpace.code():
      return kOutOfMemoryWords;
    default:
      return {};
  }
}

}  // namespace

std::string commandLineDiagnostic(CommandMessage message, std::string_view outputName) {
  switch (message) {
    case CommandMessage::a:
      return named("",
                   "two words expected, the input deck and the output file (see cardtag --help)");
    case CommandMessage::b:
      return named(outputName, "the output file must have the extension .LRN");
    case CommandMessage::c:
      return named(outputName, "the output file name is longer than 12 characters");
    case CommandMessage::d:
      return named(outputName, "the output file is the input deck");
    case CommandMessage::none:
      break;
  }
  return {};
}

std::string outputIsDefinitionsDiagnostic(std::string_view outputName, std::string_view found) {
  std::string text = "the output file is the definitions file ";
  text += shownName(found);
  return named(outputName, text);
}

std::string failureCause(Failure code, RunStep step, std::string_view file) {
  std::string words = causeInStep(code, step);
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

std::string failureDiagnostic(Failure code, RunStep step, std::string_view file) {
  if (step == RunStep::startUp) file = {};
  return named(file, failureCause(code, step, file));
}

std::string noteDiagnostic(HostNote note, std::string_view file) {
  return named(file, hostNoteText(note));
}

std::string notFoundDiagnostic(std::string_view exampleTable, const PassedOver& passedOver) {
  std::string line(kProgram);
  line += kDefinitionsFileName;
  line += " not found in the current directory or PATH; to get one, copy the example table ";
  line += exampleTable;
  line += " or run cardtag-table build NAMES ";
  line += kDefinitionsFileName;
  for (const PassedOverCandidate& candidate : passedOver.shown()) {
    line += "; ";
    line += shownName(candidate.name);
    line += ": ";
    line += failureCause(candidate.refusal, RunStep::search, candidate.name);
  }
  if (const std::size_t more = passedOver.count() - passedOver.shown().size(); more > 0) {
    line += "; and ";
    line += std::to_string(more);
    line += " more";
  }
  return line;
}

std::string interruptedDiagnostic(std::string_view cause) {
  std::string what = "stopped by ";
  what += cause.empty() ? std::string_view("a request to stop") : cause;
  return named("", what);
}

std::string warningPrefix(std::string_view deck) {
  std::string prefix = shownName(deck);
  prefix += ':';
  return prefix;
}

void reportNoMatch(DiagnosticSink& sink, std::string_view deckAt, std::uint64_t line,
                   const CardImage& image, std::size_t kept) {
  // Past the line's own characters the image is padding; spaces that are
  // the line's own are cut too.
  std::size_t n = std::min(kept, kWarningColumns);
  while (n > 0 && image.text[n - 1] == ' ') --n;
  DiagnosticLine out(sink);
  out.append(deckAt);
  out.appendDecimal(line);
  out.append(kNoMatch);
  out.appendGlyphs(image.shownColumns(n));
}

void reportMults(DiagnosticSink& sink, std::string_view deckAt, std::uint64_t line,
                 ListedNames& names, const CardTypeTable& table, const MatchList& matches) {
  DiagnosticLine out(sink);
  out.append(deckAt);
  out.appendDecimal(line);
  out.append(kMults);
  names.append(out, table, matches.numbers.data(), matches.count);
}

void reportInternalError(DiagnosticSink& sink, std::string_view deckAt, std::uint64_t line,
                         std::string_view assignedName, std::string_view definitions) {
  DiagnosticLine out(sink);
  out.append(deckAt);
  out.appendDecimal(line);
  out.append(kInternalError);
  out.append(assignedName);
  out.append(kNotIn);
  out.append(definitions);
}

std::string closingCount(std::string_view deck, std::uint64_t lines, std::uint64_t warnings) {
  std::string text = std::to_string(lines);
  text += lines == 1 ? " line, " : " lines, ";
  text += std::to_string(warnings);
  text += warnings == 1 ? " warning" : " warnings";
  return named(deck, text);
}

std::string lineFeedNote(std::string_view deck, std::uint64_t firstLine, std::uint64_t lines,
                         std::string_view program) {
  std::string text(program);
  text += ": ";
  text += warningPrefix(deck);
  text += std::to_string(firstLine);
  text += ": ";
  text += std::to_string(lines);
  text += lines == 1 ? " line holds" : " lines hold";
  text += " line feeds that do not end a line (lines must end in CR LF; ";
  text += lineFeedAdvice(shownName(deck));
  text += ')';
  return text;
}

std::string deckSavedNote(std::string_view deck, DeckSaved saved) {
  const std::string shown = shownName(deck);
  switch (saved) {
    case DeckSaved::withUtf8Mark: {
      std::string text = "begins with a UTF-8 byte-order mark, read as the three characters ";
      for (const unsigned char b : {0xEF, 0xBB, 0xBF}) text += cp437Glyph(b);
      text += " (save it without the mark; " + byteOrderMarkAdvice(shown) + ')';
      return named(deck, text);
    }
    case DeckSaved::asUtf16:
      return named(deck,
                   "is UTF-16 text; cards are read as bytes (convert it to code page 437 with CR "
                   "LF line ends; " +
                       utf16Advice(shown) + ')');
    case DeckSaved::asBytes:
      break;
  }
  return {};
}

std::string definitionsNote(std::string_view definitions, std::uint32_t bytesPresent,
                            std::int32_t nameBlockSize) {
  DefinitionsHeader header;
  header.bytesPresent = bytesPresent;
  header.nameBlockSize = nameBlockSize;
  const std::string text = tableLoadNote(header);
  return text.empty() ? text : named(definitions, text);
}

std::string writeErrorDiagnostic(std::string_view reason) {
  return writeErrorLine("cardtag", reason);
}

}  // namespace cardtag
