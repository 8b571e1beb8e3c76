// What a run tells standard error, as facts gathered while it runs: the
// files' names, the failure and where it came, the refusal, the count of
// warnings, the notes.  The warnings are written as they come, from these
// facts and the line; the end-of-run lines are made from them once, at the
// end (run_report.h).
#pragma once

#include <cstdint>
#include <string>

#include "base/failure_codes.h"
#include "base/passed_over.h"
#include "convert/deck_reader.h"
#include "messages/standard_streams.h"
#include "run/listed_names.h"

namespace cardtag {

// Steps of a run, shown as the address in the failure report.
enum class RunStep { startUp = 1, openFiles, search, load, convert, finish };

// Which file a failure concerns: byStep, the one being opened, or while
// converting the output; none for a failure of no file.
enum class RunFile { byStep, deck, output, definitions, none };

struct RunFacts {
  // The file the program last set out to open, named after code 53.
  std::string rememberedName;
  // Each file is named as the host opened it, or as typed while it is not
  // open.
  std::string deckName;
  std::string outputName;
  std::string definitionsName;
  Failure failure = kOk;        // the code the trap was given
  RunStep failureStep = RunStep::startUp;  // and the step it came in
  // The file that code came from, where the step does not tell it.
  RunFile failedFile = RunFile::byStep;
  HostNote lockNote = HostNote::none;  // on the output's lock
  // The bytes the output held before the run emptied it.
  std::uint64_t emptiedBytes = 0;
  std::string refusal;          // the line for a refused command line
  // The standard streams that are an input of the run: nothing but the
  // refusal is written, and only to a stream that is not
  // (messages/standard_streams.h).
  StreamsRead streamsRead;
  std::uint64_t warnings = 0;   // and internal errors, counted as they come
  PaddedText deckAt;            // the start of every warning (warningPrefix)
  // The table's names as warnings of several matches list them.
  ListedNames listedNames;
  std::string definitionsShown;  // definitionsName as standard error shows it
  LineFeedLines lineFeedLines;  // of the lines read
  DeckSaved deckSaved = DeckSaved::asBytes;  // judged on the deck's first bytes
  std::string definitionsNote;
  // For a table refused whose header no definitions file could have, the
  // words that say so, after the failure's (notDefinitionsRemark).
  std::string notDefinitions;
  // The candidates the definitions-file search passed over, for a run that
  // found none.
  PassedOver passedOver;
};

}  // namespace cardtag
