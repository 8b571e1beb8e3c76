// What a run tells standard error, as facts gathered while it runs: the
// files' names, the failure and where it came, the refusal, the notes.  The warnings are written as they come, from these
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

// A failure as it travels to the error trap, the one way a step's failure
// goes: its code, with the host's reason where the host gave one, and the
// file it concerns.
struct RunFailure {
  // A failure of the file the step concerns.
  RunFailure(Failure f, RunFile concerns = RunFile::byStep) : code(f), file(concerns) {}
  Failure code;
  RunFile file;
};

// The names of one of the run's files.
struct FileNames {
  std::string typed;  // as the command line gave it, or as the search found it
  // As the host opened it, or names the file that did not open; empty
  // before, or when the host keeps no name.
  std::string host;
  // As standard error shows it, made once where every warning needs it.
  std::string shown;
  // The name standard error uses: the host's, else the typed one.
  const std::string& name() const { return host.empty() ? typed : host; }
};

struct RunFacts {
  // The file the program last set out to open, named after code 53.
  std::string rememberedName;
  FileNames deck;
  FileNames output;
  FileNames definitions;
  RunFailure failure{kOk};                 // what the trap was given
  RunStep failureStep = RunStep::startUp;  // and the step it came in
  HostNote lockNote = HostNote::none;      // on the output's lock
  // The bytes the output held before the run emptied it.
  std::uint64_t emptiedBytes = 0;
  std::string refusal;          // the line for a refused command line
  // The standard streams that are an input of the run: nothing but the
  // refusal is written, and only to a stream that is not
  // (messages/standard_streams.h).
  StreamsRead streamsRead;
  PaddedText deckAt;  // the start of every warning (warningPrefix)
  // The table's names as warnings of several matches list them.
  ListedNames listedNames;
  DeckObserved deckObserved;  // what the deck reader saw of the lines read
  std::string definitionsNote;
  // For a table refused whose header no definitions file could have, the
  // words that say so, after the failure's (notDefinitionsRemark).
  std::string notDefinitions;
  // The candidates the definitions-file search passed over, for a run that
  // found none.
  PassedOver passedOver;
};

}  // namespace cardtag
