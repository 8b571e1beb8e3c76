#include "run/diagnostics.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

#include "cardtable/definitions_file.h"
#include "cardtable/load_failure.h"
#include "console/templates.h"
#include "convert/short_copy.h"
#include "platform/cp437.h"
#include "platform/write_error.h"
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

// True when none of the eight bytes of x is below 32, 127 or above: those
// are their own glyphs.  The word tests are the classic has-less-than and
// has-zero-byte ones, exact as yes-or-no answers.
bool wordPrintable(std::uint64_t x) {
  constexpr std::uint64_t kOnes = 0x0101010101010101u;
  constexpr std::uint64_t kHighs = 0x8080808080808080u;
  const std::uint64_t del = x ^ (0x7f * kOnes);
  return ((x | ((x - 0x20 * kOnes) & ~x) | ((del - kOnes) & ~del)) & kHighs) == 0;
}

bool eightPrintable(const char* p) {
  std::uint64_t x;
  std::memcpy(&x, p, sizeof x);
  return wordPrintable(x);
}

// Fewer than eight bytes, gathered into one word with no loop: two words
// of four that overlap, or the first, middle and last byte, which are all
// of them when there are fewer than four; spaces fill the rest.
bool fewPrintable(const char* p, std::size_t n) {
  if (n >= 4) {
    std::uint32_t first, last;
    std::memcpy(&first, p, sizeof first);
    std::memcpy(&last, p + n - 4, sizeof last);
    return wordPrintable(first | std::uint64_t{last} << 32);
  }
  if (n == 0) return true;
  const auto byte = [&](std::size_t i) { return std::uint64_t{static_cast<unsigned char>(p[i])}; };
  return wordPrintable(0x2020202020000000u | byte(0) | byte(n / 2) << 8 | byte(n - 1) << 16);
}

constexpr std::size_t kLongestGlyph = 3;
constexpr std::size_t kLongestNumber = 20;

bool printable(char c) { return c >= 32 && c < 127; }

// True when every byte is its own glyph, tested 16 (else eight) at a time;
// the last piece may overlap the one before it.
bool allPrintable(std::string_view bytes) {
  const std::size_t n = bytes.size();
  const char* p = bytes.data();
#if defined(__SSE2__) || defined(_M_X64)
  if (n >= 16) {
    // Signed, the bytes above 127 are below 32 as well.
    const __m128i space = _mm_set1_epi8(' '), del = _mm_set1_epi8(127);
    const auto bad = [&](std::size_t i) {
      const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
      return _mm_movemask_epi8(_mm_or_si128(_mm_cmplt_epi8(x, space), _mm_cmpeq_epi8(x, del)));
    };
    for (std::size_t i = 0; i + 16 < n; i += 16) {
      if (bad(i) != 0) return false;
    }
    return bad(n - 16) == 0;
  }
#endif
  if (n < 8) return fewPrintable(p, n);
  for (std::size_t i = 0; i + 8 < n; i += 8) {
    if (!eightPrintable(p + i)) return false;
  }
  return eightPrintable(p + n - 8);
}

// Each byte as its glyph from `out` on, eight bytes at a time where they
// are their own glyphs, in room for the longest glyphs; returns the end.
char* putMixedGlyphs(char* out, std::string_view bytes) {
  const char* p = bytes.data();
  const char* const end = p + bytes.size();
  while (p != end) {
    if (end - p >= 8 && eightPrintable(p)) {
      std::memcpy(out, p, 8);
      p += 8;
      out += 8;
      continue;
    }
    const char c = *p++;
    if (printable(c)) {
      *out++ = c;
    } else {
      const std::string_view glyph = cp437Glyph(static_cast<unsigned char>(c));
      std::memcpy(out, glyph.data(), glyph.size());
      out += glyph.size();
    }
  }
  return out;
}

// "DECK:17: what" from `out` on, with `deckAt` "DECK:", in room for it
// and the longest number; returns its end.
inline char* putAtLine(char* out, std::string_view deckAt, std::uint64_t line,
                       std::string_view what) {
  copyText(out, deckAt.data(), deckAt.size());
  out = putDecimal(out + deckAt.size(), line);
  std::memcpy(out, what.data(), what.size());
  return out + what.size();
}

// The card's first n <= 80 columns at `text`, the card image, from `out`
// on, in room for their longest glyphs and 16 bytes more; returns the end.
// The columns past n to 80 are spaces, so they are copied and tested with
// the rest, 16 at a time: the last copy may run past n by up to 15.
inline char* putCard(char* out, const char* text, std::size_t n) {
#if defined(__SSE2__) || defined(_M_X64)
  static_assert(kShownCardColumns % 16 == 0);
  // A byte is its own glyph when it lies less than 95 above the space,
  // unsigned: only the largest of those distances is tested, once.
  const __m128i space = _mm_set1_epi8(' ');
  __m128i largest = _mm_setzero_si128();
  for (std::size_t i = 0; i < n; i += 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
    largest = _mm_max_epu8(largest, _mm_sub_epi8(x, space));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), x);
  }
  const __m128i over = _mm_subs_epu8(largest, _mm_set1_epi8(126 - ' '));
  if (_mm_movemask_epi8(_mm_cmpeq_epi8(over, _mm_setzero_si128())) == 0xffff) return out + n;
#else
  if (allPrintable(std::string_view(text, n))) {
    std::memcpy(out, text, n);
    return out + n;
  }
#endif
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
  if (step == RunStep::load && isTableRefusal(code)) return tableRefusalCause(code);
  if (step == RunStep::startUp && code == kSubscriptOutOfRange)
    return "more than 10 words on the command line";
  if (step == RunStep::convert && code == kInputPastEndOfFile) return "the deck is empty";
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
      return "out of memory";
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

std::string failureDiagnostic(Failure code, RunStep step, std::string_view file) {
  std::string_view words = causeInStep(code, step);
  if (step == RunStep::startUp) file = {};
  if (words.empty())
    words = code.reason() == HostReason::none ? ownCause(code) : hostReasonText(code.reason());
  if (!words.empty()) return named(file, words);
  // A code without words of its own keeps the report's text and its number.
  std::string text(failureText(code));
  if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z') text[0] = static_cast<char>(text[0] + 32);
  text += " (code ";
  text += std::to_string(code.code());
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
  char* const start = sink.reportSpace(
      0, deckAt.size() + kLongestNumber + kNoMatch.size() + n * kLongestGlyph + 16);
  const char* const end = putCard(putAtLine(start, deckAt, line, kNoMatch), card, n);
  sink.endReport(static_cast<std::size_t>(end - start));
}

void reportMults(DiagnosticSink& sink, std::string_view deckAt, std::uint64_t line,
                 const CardTypeTable& table, const MatchList& matches) {
  // Room for the usual names; a longer list asks for more as it goes.
  constexpr std::size_t kUsualNames = 200;
  LineWriter w = startLine(sink, deckAt.size() + kLongestNumber + kMults.size() + kUsualNames);
  char* out = putAtLine(w.start, deckAt, line, kMults);
  constexpr std::string_view kComma = ", ";
  for (int i = 0; i < matches.count; ++i) {
    const std::string_view name = table.entry(matches.numbers[i]).name;
    out = makeRoom(w, out, kComma.size() + name.size() * kLongestGlyph);
    if (i > 0) {
      std::memcpy(out, kComma.data(), kComma.size());
      out += kComma.size();
    }
    // The usual name is printable ASCII only and goes in one copy.
    if (allPrintable(name)) {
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
  LineWriter w = startLine(sink, deckAt.size() + kLongestNumber + kInternalError.size() +
                                     assignedName.size() + kNotIn.size() + definitions.size());
  char* out = putAtLine(w.start, deckAt, line, kInternalError);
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

std::string bareLineFeedNote(std::string_view deck, std::uint64_t lineFeeds) {
  std::string text = "line 1 holds ";
  text += std::to_string(lineFeeds);
  text += lineFeeds == 1 ? " line feed" : " line feeds";
  text += " and no carriage return: lines must end in CR LF; convert the deck with unix2dos";
  return named(deck, text);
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
