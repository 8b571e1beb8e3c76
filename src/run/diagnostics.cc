/*
 * Puts the program's standard error lines together in two ways. The reports about the run are
 * returned as strings, mostly through named(), which sets the program and file names before a
 * cause. The warnings about single cards go piece by piece into the sink, behind the deck prefix
 * and line number they are given. The words for a failure code come first from the step it
 * happened in, then from the general failureCause.
 */
#include "run/diagnostics.h"

#include <algorithm>

#include "base/cp437.h"
#include "base/shown_name.h"
#include "cardtable/definitions_file.h"
#include "cardtable/load_failure.h"
#include "convert/deck_reader.h"
#include "host/host_words.h"
#include "messages/failure_texts.h"
#include "messages/line_head.h"
#include "run/definitions_search.h"

namespace cardtag {

namespace {

// A line of cardtag's about `file`, or about the run when it is empty.
std::string named(std::string_view file, std::string_view cause) {
  // The head alone gives "cardtag: "; with a file it gives "cardtag: DECK: ". Only the file name
  // is made showable here, so a name inside `cause` must already have been through shownName.
  std::string line = file.empty() ? lineHead(kCardtagName) : lineHead(kCardtagName, file);
  line += cause;
  return line;
}

// These follow the line number directly, hence the leading colon: "DECK:" and 17 become "DECK:17:
// no match: ".
constexpr char kNoMatch[] = ": no match: ";
constexpr char kMults[] = ": several card types match: ";
constexpr char kInternalError[] = ": internal error: assigned card type ";
constexpr char kNotIn[] = " is not in ";

// The causes that depend on the step: the same code means one thing while
// the table loads and another while the deck is read.
std::string causeInStep(Failure code, RunStep step) {
  // Code 9 shows why the step counts: while the table loads it means more than 500 card types, at
  // start-up more than 10 words on the command line. An empty result leaves the wording to the
  // general failureCause.
  if (step == RunStep::load && isTableRefusal(code)) return tableRefusalCause(code);
  if (step == RunStep::startUp && code == kSubscriptOutOfRange)
    return "more than " + std::to_string(kMaxCommandWords) + " words on the command line";
  if (step == RunStep::convert && code == kInputPastEndOfFile) return std::string(kEmptyDeckCause);
  return {};
}

}  // namespace

std::string commandLineDiagnostic(CommandMessage message, std::string_view outputName) {
  switch (message) {
    case CommandMessage::notTwoWords:
      return named("",
                   "two words expected, the input deck and the output file (see cardtag --help)");
    case CommandMessage::wrongExtension:
      return named(outputName,
                   "the output file must have the extension " + std::string(kOutputExtension));
    case CommandMessage::nameTooLong: {
      // The folder counts, which a name that is short itself does not show.
      std::string cause = "the output file name is longer than 12 characters";
      // The folder is looked for before the drive, so a name with both gets the folder advice.
      // "D:ABCDEFGH.LRN" has 14 characters, 12 of them without the drive, and gets the drive
      // advice. A name with neither gets no advice.
      if (outputName.find_first_of("\\/") != std::string_view::npos) {
        cause += "; the 12 characters include the folder; run cardtag in the output's folder";
      } else if (outputName.find(':') != std::string_view::npos) {
        cause += "; the 12 characters include the drive; run cardtag on the output's drive";
      }
      return named(outputName, cause);
    }
    case CommandMessage::outputIsDeck:
      return named(outputName, "the output file is the input deck");
    case CommandMessage::none:
      break;
  }
  return {};
}

std::string outputIsDefinitionsDiagnostic(std::string_view outputName, std::string_view found) {
  std::string text = "the output file is the definitions file ";
  // The found name goes into the cause, which named() adds unchanged, so its control characters
  // have to be escaped here.
  text += shownName(found);
  return named(outputName, text);
}

std::string failureCause(Failure code, RunStep step, std::string_view file) {
  return failureCause(code, file, causeInStep(code, step));
}

std::string failureDiagnostic(Failure code, RunStep step, std::string_view file) {
  // A start-up failure concerns the command line, so the name is dropped before both the cause and
  // the head are made from it.
  if (step == RunStep::startUp) file = {};
  return named(file, failureCause(code, step, file));
}

std::string noteDiagnostic(HostNote note, std::string_view file) {
  return named(file, hostNoteText(note));
}

std::string emptiedOutputNote(std::string_view output, std::uint64_t bytes) {
  // Built without named(), because "note: " stands between the program's name and the file's.
  std::string line = lineHead(kCardtagName);
  line += "note: ";
  line += shownName(output);
  line += " held ";
  line += std::to_string(bytes);
  line += bytes == 1 ? " byte" : " bytes";
  line += " before this run and is now empty";
  return line;
}

std::string notFoundDiagnostic(std::string_view exampleTable, const PassedOver& passedOver) {
  std::string line = lineHead(kCardtagName);
  line += kDefinitionsFileName;
  line += " not found in the current directory or PATH; to get one, copy the example table ";
  line += exampleTable;
  line += " or run cardtag-table build NAMES ";
  line += kDefinitionsFileName;
  for (const PassedOverCandidate& candidate : passedOver.shown()) {
    line += "; ";
    line += shownName(candidate.name);
    line += ": ";
    // The search step has no meanings of its own in causeInStep, so these are the general words,
    // such as "is a directory".
    line += failureCause(candidate.refusal, RunStep::search, candidate.name);
  }
  // count() includes the candidates that shown() leaves out: with 5 counted and 3 shown the line
  // ends in "; and 2 more". The subtraction is unsigned and relies on count() never being the
  // smaller.
  if (const std::size_t more = passedOver.count() - passedOver.shown().size(); more > 0) {
    line += "; and ";
    line += std::to_string(more);
    line += " more";
  }
  return line;
}

std::string interruptedDiagnostic(std::string_view cause) {
  return stoppedLine(kCardtagName, cause);
}

// `kept` may exceed the 80 columns shown, as with a card of 98 characters, and is cut to them
// first. A card of spaces alone brings n down to 0, where the loop stops before it reads in front
// of the text, and the warning ends after "no match: ".
void reportNoMatch(DiagnosticSink& sink, const PaddedText& deckAt, std::uint64_t line,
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

void reportMults(DiagnosticSink& sink, const PaddedText& deckAt, std::uint64_t line,
                 ListedNames& names, const CardTypeTable& table, const MatchList& matches) {
  DiagnosticLine out(sink);
  out.append(deckAt);
  out.appendDecimal(line);
  out.append(kMults);
  // The match numbers count card types from 1: 2 and 3 in a table of PA, PR_PRINT and PR_PROGRAM
  // list the last two. Only the first `count` entries are to be read.
  names.append(out, table, matches.numbers.data(), matches.count);
}

void reportInternalError(DiagnosticSink& sink, const PaddedText& deckAt, std::uint64_t line,
                         std::string_view assignedName, std::string_view definitions) {
  DiagnosticLine out(sink);
  out.append(deckAt);
  out.appendDecimal(line);
  out.append(kInternalError);
  out.append(assignedName);
  out.append(kNotIn);
  // Added as given, with no shownName here, unlike the names in the string reports.
  out.append(definitions);
}

std::string closingCount(std::string_view deck, std::uint64_t lines, std::uint64_t warnings) {
  std::string text = std::to_string(lines);
  // Each count picks its own plural, and 0 takes the plural form.
  text += lines == 1 ? " line, " : " lines, ";
  text += std::to_string(warnings);
  text += warnings == 1 ? " warning" : " warnings";
  return named(deck, text);
}

std::string definitionsNote(std::string_view definitions, std::uint32_t bytesPresent,
                            std::int32_t nameBlockSize) {
  // Only these two fields are filled in, since the note depends on the header's size and the name
  // block's size.
  DefinitionsHeader header;
  header.bytesPresent = bytesPresent;
  header.nameBlockSize = nameBlockSize;
  const std::string text = tableLoadNote(header);
  // An empty note has to stay empty, as named() would turn it into a line with a head and no
  // cause. 80 bytes with a block size of 2 give no note; 78 bytes give one.
  return text.empty() ? text : named(definitions, text);
}

std::string writeErrorDiagnostic(std::string_view reason) {
  return writeErrorLine(kCardtagName, reason);
}

}  // namespace cardtag
