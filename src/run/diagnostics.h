// The lines that cardtag writes to standard error, as pure functions (the
// warnings, written straight into the sink): one line each, without its
// line end, in the forms compilers and GNU tools use ("cardtag: NAME:
// cause", "DECK:17: what"), so that grep, editors and CI logs understand
// them.  Card text is shown as its code page 437 glyphs and every file name
// as shownName() writes it, so neither sends control characters to a
// terminal.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/failure_codes.h"
#include "base/passed_over.h"
#include "cardtable/card_type_table.h"
#include "convert/card.h"
#include "convert/deck_reader.h"
#include "convert/key_scan.h"
#include "host/diagnostic_sink.h"
#include "messages/deck_notes.h"
#include "messages/failure_cause.h"
#include "messages/line_head.h"
#include "run/command_line.h"
#include "run/listed_names.h"
#include "run/run_state.h"

namespace cardtag {


// A refused command line, for each of the messages A to D.
std::string commandLineDiagnostic(CommandMessage message, std::string_view outputName);

// The output naming the definitions file that was found.
std::string outputIsDefinitionsDiagnostic(std::string_view outputName, std::string_view found);

// A failure in plain words, naming the file involved (empty for the
// command line): the host's reason where the host gave one.
std::string failureDiagnostic(Failure failure, RunStep step, std::string_view file);
// The same words alone, without the program's name and the file's: what
// the step makes of the code, else failureCause (messages/failure_cause.h).
std::string failureCause(Failure failure, RunStep step, std::string_view file);

// A note of the host's on a file that the run goes on with.
std::string noteDiagnostic(HostNote note, std::string_view file);

// The note for an output that held `bytes` (more than 0) before the run
// emptied it, when the run ended before its first line: "cardtag: note:
// OUT.LRN held 2000 bytes before this run and is now empty".
std::string emptiedOutputNote(std::string_view output, std::uint64_t bytes);

// No definitions file anywhere, and how to get one: a copy of the example
// table (`exampleTable`, where it is installed), or one built from names;
// then each candidate the search passed over with the host's reason
// ("; LEARN.FND: permission denied"), the first PassedOver::kShown of them
// and "; and N more".
std::string notFoundDiagnostic(std::string_view exampleTable, const PassedOver& passedOver);
// A stopped run, "stopped by" what asked to stop (Keyboard::breakCause).
std::string interruptedDiagnostic(std::string_view cause);

// Warnings: "DECK:17: no match: CARD" with the card's first 80 columns,
// trailing spaces removed; the names of every matching card type; the
// assigned name that the definitions file lacks.  Each is one line of the
// sink, written only while it takes warnings(); `deckAt` is the deck's
// warningPrefix, made once per run.
// For a no-match warning, `image` is the card image and `kept` the number
// of its characters that are the line's own.
void reportNoMatch(DiagnosticSink& sink, const PaddedText& deckAt, std::uint64_t line,
                   const CardImage& image, std::size_t kept);
// `names` holds the forms of the table's names made for earlier lists.
void reportMults(DiagnosticSink& sink, const PaddedText& deckAt, std::uint64_t line,
                 ListedNames& names, const CardTypeTable& table, const MatchList& matches);
// `definitions` is the definitions file's name as shownName() gives it.
void reportInternalError(DiagnosticSink& sink, const PaddedText& deckAt, std::uint64_t line,
                         std::string_view assignedName, std::string_view definitions);

// The closing count of a converted run with warnings.
std::string closingCount(std::string_view deck, std::uint64_t lines, std::uint64_t warnings);


// The note for a definitions file shorter than its header or with an empty
// name block; empty when neither holds.
std::string definitionsNote(std::string_view definitions, std::uint32_t bytesPresent,
                            std::int32_t nameBlockSize);

// A refused write or close of standard output, in the host's words.
std::string writeErrorDiagnostic(std::string_view reason);

}  // namespace cardtag
