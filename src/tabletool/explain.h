// cardtag-table explain: why each card of a deck gets the type it gets.
//
// The answer comes from cardtag's own reader and classifier (walkDeck,
// decideCard and the key scan's match list), never from a second copy of
// the rules, so it cannot disagree with what cardtag writes.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "cardtable/card_type_table.h"
#include "convert/classifier.h"
#include "convert/deck_reader.h"
#include "host/files.h"
#include "tabletool/tool_output.h"

namespace cardtag {

struct ExplainOptions {
  bool warningsOnly = false;         // only the cards with a warning or an internal error
  bool summary = false;              // counts in place of the cards
  bool json = false;                 // JSON for scripts in place of text for people
  std::vector<std::uint64_t> lines;  // ascending, no repeats; empty for every card
};

// One card as the classifier decided it.
struct CardExplanation {
  std::uint64_t line = 0;
  Decision decision;
  const MatchList* matches = nullptr;  // the classifier's, for this card
  std::uint64_t freeFormatSince = 0;   // the line that turned free format on
  std::string_view card;               // the card's first 98 characters, as read
  // The entries after the one that ended the scan whose keys the card
  // begins with: what the table's order kept from it.  Null for none.
  const std::vector<std::int16_t>* unreached = nullptr;
};

// The classifier as explain runs it: cardtag's own, card by card from the
// deck's first line, with what explain's words need beside it.  Every
// report of a deck's cards (explain, compare, report) decides them here.
struct CardExplainer {
  explicit CardExplainer(const CardTypeTable& table);

  const CardTypeTable& table;
  CardClassifier classifier;
  std::uint64_t freeSince = 0;  // the line that turned free format on; 0 while off
  // Table numbers by the first byte of their key, and those with an empty
  // key, in table order: where to look for what the early stop kept.
  std::array<std::vector<std::int16_t>, 256> byFirstByte{};
  std::vector<std::int16_t> emptyKeys;
  std::vector<std::int16_t> unreached;

  // Decides card `number`, the card after the one decided last.
  Decision decide(std::uint64_t number, const RawLine& line, const CardImage& image);
  // The card just decided, in full: valid until the next decide().
  CardExplanation explain(std::uint64_t number, const RawLine& line, const Decision& decision);
};

// The outcome in words: `tagged 011 "T1_TITLE"`, `no match`, `mults` or
// `internal error: no entry named "CI"`.
void appendOutcome(std::string& out, const CardTypeTable& table, const Decision& decision);

// Why the card got its outcome, in words: the middle of explain's line.
void appendWhy(std::string& out, const CardTypeTable& table, const CardExplanation& card);

// One line of text: "LINE: OUTCOME: WHY | CARD", the card in its screen
// glyphs without trailing spaces.
void appendExplainText(std::string& out, const CardTypeTable& table, const CardExplanation& card);

// One JSON object and a line end.  Keys: line, outcome ("tagged",
// "no-match", "mults", "internal-error"), number (0 when untagged), type
// (null when untagged), matches, card, rule ("blank", "free-format",
// "key-scan", "ci", "star-long-key", "star"), switch ("*FREE", "*FIX",
// "ER" or null), stoppedBy (null when the scan ran to the end), unreached
// (the entries after it whose keys the card begins with),
// freeFormatSince (null unless the free-format rule decided) and
// assignedName (null unless an internal error).
void appendExplainJson(std::string& out, const CardTypeTable& table, const CardExplanation& card);

struct ExplainCounts {
  std::vector<std::uint64_t> byNumber;  // index: table number; [0] unused
  std::uint64_t noMatch = 0;
  std::uint64_t mults = 0;
  std::map<std::string_view, std::uint64_t> internalErrors;  // by assigned name
};

// Counts the outcome.
void countOutcome(ExplainCounts& counts, const Decision& decision);

// One line per card type in table order ("COUNT  NNN NAME"), then one per
// warning kind; or the same as one JSON object.
std::string summaryText(const CardTypeTable& table, const ExplainCounts& counts);
std::string summaryJson(const CardTypeTable& table, const ExplainCounts& counts);

// Explains the deck into `out`.  `cards` is how many cards were read (up to
// the last line asked for), `lineFeeds` those of them that hold a line
// feed.  Fails with the reader's code, 62 for a deck with no data.
[[nodiscard]] Failure explainDeck(const CardTypeTable& table, InputFile& deck,
                                  const ExplainOptions& options, ToolOutput& out,
                                  std::uint64_t& cards, LineFeedLines& lineFeeds);

}  // namespace cardtag
