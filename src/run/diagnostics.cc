#include "run/diagnostics.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "cardtable/definitions_file.h"
#include "console/templates.h"
#include "convert/byte_kernels.h"
#include "convert/short_copy.h"
#include "platform/cp437.h"
#include "run/definitions_search.h"

namespace cardtag {

namespace {

constexpr std::string_view kProgram = "cardtag: ";
constexpr std::size_t kShownCardColumns = 80;

std::string named(std::string_view file, std::string_view cause) {
  std::string line(kProgram);
  if (!file.empty()) {
    line += file;
    line += ": ";
  }
  line += cause;
  return line;
}

constexpr std::size_t kLongestGlyph = 3;

// Each byte as its glyph from `out` on, eight bytes at a time where they
// are their own glyphs, in room for the longest glyphs; returns the end.
char* putMixedGlyphs(char* out, std::string_view bytes) {
  const char* p = bytes.data();
  const char* const end = p + bytes.size();
  while (p != end) {
    if (end - p >= 8 && eightOwnGlyphs(p)) {
      std::memcpy(out, p, 8);
      p += 8;
      out += 8;
      continue;
    }
    const char c = *p++;
    if (isOwnGlyph(c)) {
      *out++ = c;
    } else {
      const std::string_view glyph = cp437Glyph(static_cast<unsigned char>(c));
      std::memcpy(out, glyph.data(), glyph.size());
      out += glyph.size();
    }
  }
  return out;
}

// "DECK:17: what" from `out` on, with `deckAt` "DECK:", in room up to
// `roomEnd` for it and the decimal's room (templates.h); returns its end.
inline char* putAtLine(char* out, [[maybe_unused]] const char* roomEnd, std::string_view deckAt,
                       std::uint64_t line, std::string_view what) {
  assert(out + deckAt.size() + kDecimalRoom <= roomEnd);
  copyText(out, deckAt.data(), deckAt.size());
  out = putDecimal(out + deckAt.size(), line);
  std::memcpy(out, what.data(), what.size());
  return out + what.size();
}

// The card's first n <= 80 columns at `text`, the card image, from `out`
// on, in room for their longest glyphs and kGlyphCopyOverrun bytes more;
// returns the end.  The columns past n to 80 are spaces, as the glyph
// copy needs (byte_kernels.h).
inline char* putCard(char* out, const char* text, std::size_t n) {
  static_assert(kShownCardColumns % 16 == 0 && kShownCardColumns <= kCardWidth);
  assert(n <= kShownCardColumns);
  if (copyOwnGlyphs(out, text, n)) return out + n;
  return putMixedGlyphs(out, std::string_view(text, n));
}

// A warning whose length is known only as it is written (the names of a
// multiple match), in the sink's held lines: the room asked for first is
// enough for most lines.
struct LineWriter {
  DiagnosticSink& sink;
  char* start;
  char* end;  // of the room
};

LineWriter startLine(DiagnosticSink& sink, std::size_t room) {
  char* const start = sink.reportSpace(0, room);
  return {sink, start, start + room};
}

// Room for n bytes at `out`, the end of what was written: returns `out`,
// or where those bytes were moved to.
char* makeRoom(LineWriter& w, char* out, std::size_t n) {
  if (n <= static_cast<std::size_t>(w.end - out)) return out;
  const auto used = static_cast<std::size_t>(out - w.start);
  const std::size_t more = std::max(n, static_cast<std::size_t>(w.end - w.start));
  w.start = w.sink.reportSpace(used, more);
  w.end = w.start + used + more;
  return w.start + used;
}

char* put(LineWriter& w, char* out, std::string_view text) {
  out = makeRoom(w, out, text.size());
  std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

void endLine(LineWriter& w, const char* out) {
  w.sink.endReport(static_cast<std::size_t>(out - w.start));
}

constexpr std::string_view kNoMatch = ": no match: ";
constexpr std::string_view kMults = ": several card types match: ";
constexpr std::string_view kInternalError = ": internal error: assigned card type ";
constexpr std::string_view kNotIn = " is not in ";

// The causes that depend on the step: the same code means one thing while
// the table loads and another while the deck is read.
std::string_view causeInStep(Failure code, RunStep step) {
  if (step == RunStep::load) {
    switch (code) {
      case kSubscriptOutOfRange:
        return "more than 500 card types";
      case kIllegalFunctionCall:
        return "a card-type name longer than 32767 bytes";
      case kOverflow:
        return "a header value out of range";
      case kBadRecordNumber:
        return "a negative name-block offset in the header";
      default:
        break;
    }
  }
  if (step == RunStep::startUp && code == kSubscriptOutOfRange)
    return "more than 10 words on the command line";
  if (step == RunStep::convert && code == kInputPastEndOfFile) return "the deck is empty";
  return {};
}

std::string_view cause(Failure code, bool isDirectory) {
  switch (code) {
    case kFileNotFound:
      return "not found";
    case kPathNotFound:
      return "a directory on the way does not exist";
    case kPathFileAccessError:
      return isDirectory ? "is a directory" : "permission denied";
    case kPermissionDenied:
      return "the file is in use";
    case kTooManyFiles:
      return "too many open files";
    case kDiskFull:
      return "disk full";
    case kDeviceIoError:
      return "input/output error";
    case kBadFileName:
      return "not a valid file name";
    case kDeviceUnavailable:
      return "no such drive";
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
  text += found;
  return named(outputName, text);
}

std::string failureDiagnostic(Failure code, RunStep step, std::string_view file, bool isDirectory) {
  std::string_view words = causeInStep(code, step);
  if (step == RunStep::startUp) file = {};
  if (words.empty()) words = cause(code, isDirectory);
  if (!words.empty()) return named(file, words);
  // A code without words of its own keeps the report's text and its number.
  std::string text(failureText(code));
  if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z') text[0] = static_cast<char>(text[0] + 32);
  text += " (code ";
  text += std::to_string(code);
  text += ')';
  return named(file, text);
}

std::string notFoundDiagnostic() {
  std::string line(kProgram);
  line += kDefinitionsFileName;
  line += " not found in the current directory or PATH";
  return line;
}

std::string interruptedDiagnostic(bool fromKeyboard) {
  return named("", fromKeyboard ? "interrupted" : "stopped by a signal");
}

void reportNoMatch(DiagnosticSink& sink, std::string_view deckAt, std::uint64_t line,
                   const CardImage& image, std::size_t kept) {
  // Past the line's own characters the image is padding; spaces that are
  // the line's own are cut too.
  const char* const card = image.text;
  std::size_t n = std::min(kept, kShownCardColumns);
  while (n > 0 && card[n - 1] == ' ') --n;
  const std::size_t room =
      deckAt.size() + kDecimalRoom + kNoMatch.size() + n * kLongestGlyph + kGlyphCopyOverrun;
  char* const start = sink.reportSpace(0, room);
  const char* const end = putCard(putAtLine(start, start + room, deckAt, line, kNoMatch), card, n);
  assert(end + kGlyphCopyOverrun <= start + room);
  sink.endReport(static_cast<std::size_t>(end - start));
}

void reportMults(DiagnosticSink& sink, std::string_view deckAt, std::uint64_t line,
                 const CardTypeTable& table, const MatchList& matches) {
  // Room for the usual names; a longer list asks for more as it goes.
  constexpr std::size_t kUsualNames = 200;
  LineWriter w = startLine(sink, deckAt.size() + kDecimalRoom + kMults.size() + kUsualNames);
  char* out = putAtLine(w.start, w.end, deckAt, line, kMults);
  constexpr std::string_view kComma = ", ";
  for (int i = 0; i < matches.count; ++i) {
    const std::string_view name = table.entry(matches.numbers[i]).name;
    out = makeRoom(w, out, kComma.size() + name.size() * kLongestGlyph);
    if (i > 0) {
      std::memcpy(out, kComma.data(), kComma.size());
      out += kComma.size();
    }
    // The usual name is printable ASCII only and goes in one copy.
    if (allOwnGlyphs(name)) {
      copyText(out, name.data(), name.size());
      out += name.size();
    } else {
      out = putMixedGlyphs(out, name);
    }
  }
  endLine(w, out);
}

void reportInternalError(DiagnosticSink& sink, std::string_view deckAt, std::uint64_t line,
                         std::string_view assignedName, std::string_view definitions) {
  LineWriter w = startLine(sink, deckAt.size() + kDecimalRoom + kInternalError.size() +
                                     assignedName.size() + kNotIn.size() + definitions.size());
  char* out = putAtLine(w.start, w.end, deckAt, line, kInternalError);
  out = put(w, out, assignedName);
  out = put(w, out, kNotIn);
  out = put(w, out, definitions);
  endLine(w, out);
}

std::string closingCount(std::string_view deck, std::uint64_t lines, std::uint64_t warnings) {
  std::string text = std::to_string(lines);
  text += lines == 1 ? " line, " : " lines, ";
  text += std::to_string(warnings);
  text += warnings == 1 ? " warning" : " warnings";
  return named(deck, text);
}

std::string lineFeedNote(std::string_view deckAt, std::uint64_t firstLine, std::uint64_t lines) {
  std::string text(kProgram);
  text += deckAt;
  text += std::to_string(firstLine);
  text += ": ";
  text += std::to_string(lines);
  text += lines == 1 ? " line holds" : " lines hold";
  text += " line feeds that do not end a line (lines must end in CR LF; convert with unix2dos)";
  return text;
}

std::string definitionsNote(std::string_view definitions, std::uint32_t bytesPresent,
                            std::int32_t nameBlockSize) {
  constexpr std::string_view kConsequence = ": every card gets an empty card type";
  std::string text;
  if (bytesPresent < kHeaderSize) {
    text = std::to_string(bytesPresent);
    text += bytesPresent == 1 ? " byte" : " bytes";
    text += ", shorter than its 80-byte header";
    // Only a name block left empty by the missing bytes makes the table one
    // empty name; a partial header can still point at names.
    if (nameBlockSize <= 1) text += kConsequence;
  } else if (nameBlockSize <= 1) {
    text = "the name block is empty";
    text += kConsequence;
  } else {
    return {};
  }
  return named(definitions, text);
}

std::string writeErrorDiagnostic(std::string_view reason) {
  std::string text = "write error: ";
  text += reason;
  return named("", text);
}

}  // namespace cardtag
