#include "run/diagnostics.h"

#include <algorithm>
#include <cstring>

#include "cardtable/definitions_file.h"
#include "console/templates.h"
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

// True when none of the eight bytes is below 32, 127 or above: those are
// their own glyphs.  The word tests are the classic has-less-than and
// has-zero-byte ones, exact as yes-or-no answers.
bool eightPrintable(const char* p) {
  constexpr std::uint64_t kOnes = 0x0101010101010101u;
  constexpr std::uint64_t kHighs = 0x8080808080808080u;
  std::uint64_t x;
  std::memcpy(&x, p, sizeof x);
  const std::uint64_t del = x ^ (0x7f * kOnes);
  return ((x | ((x - 0x20 * kOnes) & ~x) | ((del - kOnes) & ~del)) & kHighs) == 0;
}

// A line built in a buffer of its own and handed to `out` in large pieces:
// a deck can warn on every line, and each warning then costs a few copies.
struct LineWriter {
  explicit LineWriter(std::string& o) : out(o) {}
  ~LineWriter() { out.append(buffer, used); }
  LineWriter(const LineWriter&) = delete;
  LineWriter& operator=(const LineWriter&) = delete;

  std::string& out;
  char buffer[1024];
  std::size_t used = 0;
};

constexpr std::size_t kLongestGlyph = 3;

void makeRoom(LineWriter& w, std::size_t n) {
  if (w.used + n > sizeof w.buffer) {
    w.out.append(w.buffer, w.used);
    w.used = 0;
  }
}

void put(LineWriter& w, std::string_view text) {
  makeRoom(w, text.size());
  if (text.size() > sizeof w.buffer) {
    w.out.append(text);
    return;
  }
  std::memcpy(w.buffer + w.used, text.data(), text.size());
  w.used += text.size();
}

void putNumber(LineWriter& w, std::uint64_t n) {
  char digits[20];
  const char* first = writeDecimal(digits + sizeof digits, n);
  put(w, std::string_view(first, static_cast<std::size_t>(digits + sizeof digits - first)));
}

bool printable(char c) { return c >= 32 && c < 127; }

// Each byte as its glyph.  Printable ASCII is its own glyph: the longest run
// of it, found eight bytes at a time, goes in one copy.
void putGlyphs(LineWriter& w, std::string_view bytes) {
  while (!bytes.empty()) {
    std::size_t run = 0;
    while (run + 8 <= bytes.size() && eightPrintable(bytes.data() + run)) run += 8;
    while (run < bytes.size() && printable(bytes[run])) ++run;
    put(w, bytes.substr(0, run));
    if (run == bytes.size()) return;
    const std::string_view glyph = cp437Glyph(static_cast<unsigned char>(bytes[run]));
    makeRoom(w, kLongestGlyph);
    std::memcpy(w.buffer + w.used, glyph.data(), glyph.size());
    w.used += glyph.size();
    bytes.remove_prefix(run + 1);
  }
}

void putAtLine(LineWriter& w, std::string_view deck, std::uint64_t line, std::string_view what) {
  put(w, deck);
  put(w, ":");
  putNumber(w, line);
  put(w, ": ");
  put(w, what);
}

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
      return named("", "two words expected, the input deck and the output file (see cardtag --help)");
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

std::string failureDiagnostic(Failure code, RunStep step, std::string_view file,
                              bool isDirectory) {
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

void appendNoMatch(std::string& out, std::string_view deck, std::uint64_t line,
                   std::string_view card) {
  std::size_t n = std::min(card.size(), kShownCardColumns);
  // The card image is mostly padding: trailing spaces go eight at a time.
  constexpr std::uint64_t kEightSpaces = 0x2020202020202020u;
  for (std::uint64_t word; n >= 8; n -= 8) {
    std::memcpy(&word, card.data() + n - 8, sizeof word);
    if (word != kEightSpaces) break;
  }
  while (n > 0 && card[n - 1] == ' ') --n;
  LineWriter w(out);
  putAtLine(w, deck, line, "no match: ");
  putGlyphs(w, card.substr(0, n));
}

void appendMults(std::string& out, std::string_view deck, std::uint64_t line,
                 const CardTypeTable& table, const MatchList& matches) {
  LineWriter w(out);
  putAtLine(w, deck, line, "several card types match: ");
  for (int i = 0; i < matches.count; ++i) {
    if (i > 0) put(w, ", ");
    putGlyphs(w, table.entry(matches.numbers[i]).name);
  }
}

void appendInternalError(std::string& out, std::string_view deck, std::uint64_t line,
                         std::string_view assignedName, std::string_view definitions) {
  LineWriter w(out);
  putAtLine(w, deck, line, "internal error: assigned card type ");
  put(w, assignedName);
  put(w, " is not in ");
  put(w, definitions);
}

std::string noMatchDiagnostic(std::string_view deck, std::uint64_t line, std::string_view card) {
  std::string text;
  appendNoMatch(text, deck, line, card);
  return text;
}

std::string multsDiagnostic(std::string_view deck, std::uint64_t line, const CardTypeTable& table,
                            const MatchList& matches) {
  std::string text;
  appendMults(text, deck, line, table, matches);
  return text;
}

std::string internalErrorDiagnostic(std::string_view deck, std::uint64_t line,
                                    std::string_view assignedName, std::string_view definitions) {
  std::string text;
  appendInternalError(text, deck, line, assignedName, definitions);
  return text;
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
