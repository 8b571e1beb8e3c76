/*
 * Tells, card by card or in sums, what type a table gives each card of a deck and why. explainDeck
 * walks the deck and passes each card to Explainer, which has CardExplainer decide it and then
 * counts it or writes it as text or JSON. Deciding must follow deck order without gaps, because
 * free format carries over between cards. An explanation borrows the classifier's match list and
 * must be written out before the next card is decided.
 */
#include "tabletool/explain.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "convert/card_reason.h"
#include "tabletool/table_check.h"
#include "tabletool/deck_walk.h"
#include "tabletool/report_text.h"

namespace cardtag {

namespace {

void appendNumber(std::string& out, int n) { out += tableNumber(n); }

void appendEntry(std::string& out, const CardTypeTable& table, int n) {
  appendNumber(out, n);
  out += ' ';
  out += quotedName(table.entry(n).name);
}

// Called by appendWhy only when more than one entry matched. An empty tieOutcome leaves the
// condition standing alone, without a colon.
void appendTie(std::string& out, const Decision& d) {
  out += "; several match and ";
  out += ruleRow(d.rule).when;
  const std::string given = tieOutcome(d.rule);
  if (given.empty()) return;
  out += ": ";
  out += given;
  // A rule that assigns no name gives an entry of the scan's.
  if (ruleRow(d.rule).assignedName.empty()) {
    out += ", entry ";
    appendNumber(out, d.number);
  }
}

bool isWarning(const Decision& d) { return d.outcome != Outcome::tagged; }

// The state of one explain run over a deck.
struct Explainer {
  // Table, options and sink are held by reference and must outlive the run.
  Explainer(const CardTypeTable& t, const ExplainOptions& o, ToolOutput& sink)
      : table(t), options(o), out(sink), cards(t) {
    // One slot more than there are entries, so that a table number is its own index: three entries
    // need slots 0 to 3.
    counts.byNumber.assign(static_cast<std::size_t>(table.count()) + 1, 0);
  }

  const CardTypeTable& table;
  const ExplainOptions& options;
  ToolOutput& out;
  CardExplainer cards;
  ExplainCounts counts;
  std::size_t nextAsked = 0;  // in options.lines
  std::uint64_t read = 0;

  // Decides one card and reports it if asked; false once the last line
  // asked for is done.
  bool visit(std::uint64_t number, const RawLine& line, const CardImage& image) {
    read = number;
    // Runs for cards nobody asked about too: a skipped card could hold a format switch, and the
    // cards after it would then be decided wrongly.
    const Decision d = cards.decide(number, line, image);
    const bool every = options.lines.empty();
    const bool asked = every || options.lines[nextAsked] == number;
    if (asked && !every) ++nextAsked;
    if (asked && (!options.warningsOnly || isWarning(d))) report(number, line, d);
    return every || nextAsked < options.lines.size();
  }

  void report(std::uint64_t number, const RawLine& line, const Decision& d) {
    // Only cards that passed the filters in visit are counted, so with warningsOnly the counts by
    // type stay zero.
    if (options.summary) {
      countOutcome(counts, d);
      return;
    }
    const CardExplanation card = cards.explain(number, line, d);
    if (options.json) {
      appendExplainJson(out.text, table, card);
    } else {
      appendExplainText(out.text, table, card);
    }
    drainOutput(out);
  }
};

}  // namespace

CardExplainer::CardExplainer(const CardTypeTable& t) : table(t), classifier(prepareClassifier(t)) {
  for (int n = 1; n <= table.count(); ++n) {
    const std::string_view key = table.entry(n).key();
    // The cast keeps the index within 0 to 255; a key byte of 0xC1 would be negative where char is
    // signed. Numbers are added in rising order, so each list is ascending.
    auto& list = key.empty() ? emptyKeys : byFirstByte[static_cast<unsigned char>(key[0])];
    list.push_back(static_cast<std::int16_t>(n));
  }
}

Decision CardExplainer::decide(std::uint64_t number, const RawLine& line, const CardImage& image) {
  const Decision d = decideCard(classifier, line, image);
  if (!classifier.freeFormat) {
    freeSince = 0;
  } else if (freeSince == 0) {
    freeSince = number;
  }
  return d;
}

CardExplanation CardExplainer::explain(std::uint64_t number, const RawLine& line,
                                       const Decision& d) {
  // The entries after the scan's stop whose keys the line begins with.
  unreached.clear();
  const std::int16_t stop = classifier.matchList.stoppedBy;
  // Without a stop the scan passed the whole table, and nothing is left to list.
  if (keyScanRan(d.rule) && stop != kNoStop) {
    // An empty key begins every card, so its place after the stop is the only test it needs.
    for (std::int16_t n : emptyKeys) {
      if (n > stop) unreached.push_back(n);
    }
    // A line with no kept bytes has no first byte to look up; only empty keys can begin it.
    if (line.kept() > 0) {
      for (std::int16_t n : byFirstByte[static_cast<unsigned char>(line.data()[0])]) {
        const std::string_view key = table.entry(n).key();
        // With the scan stopped at entry 5 and a card beginning "AB", entry 7 with key "AB" is
        // listed; entry 4 with key "A" is not, since it lies before the stop.
        if (n > stop && line.first(key.size()) == key) unreached.push_back(n);
      }
    }
    // Each list is in table order, but one follows the other: empty keys 9 and then 6, 8 become 6,
    // 8, 9.
    std::sort(unreached.begin(), unreached.end());
  }
  // The result points at the classifier's match list and at this object's own `unreached`, both of
  // which are reused for later cards.
  return {number, d, &classifier.matchList, freeSince, line.first(kCardWidth), &unreached};
}

void appendWhy(std::string& out, const CardTypeTable& table, const CardExplanation& card) {
  const Decision& d = card.decision;
  if (d.formatSwitch != FormatSwitch::none) {
    out += '"';
    out += switchRow(d.formatSwitch).word;
    out += "\" ";
    out += switchEffect(d.formatSwitch);
    out += "; ";
  }
  // Blank and free format cards are explained without the key scan, so both return before the
  // match list is touched. The words on a format switch come first because a card can have one
  // under any rule.
  if (d.rule == Rule::blank) {
    out += blankReason();
    return;
  }
  if (d.rule == Rule::freeFormat) {
    out += "free format on since line " + std::to_string(card.freeFormatSince);
    return;
  }
  // `matches` must be set by now, since it is used without a null test; `unreached` may be null.
  const MatchList& m = *card.matches;
  out += "key scan: ";
  if (m.count == 0) out += "no entry matched";
  for (int i = 0; i < m.count; ++i) {
    out += i == 0 ? "matched " : ", ";
    appendNumber(out, m.numbers[i]);
    out += ' ';
    out += quotedName(table.entry(m.numbers[i]).key());
  }
  if (m.stoppedBy == kNoStop) {
    out += "; the scan ran to the end of the table";
  } else {
    out += "; the scan stopped at entry ";
    appendEntry(out, table, m.stoppedBy);
    out += ": the card sorts before its key ";
    out += quotedName(table.entry(m.stoppedBy).key());
  }
  if (card.unreached != nullptr && !card.unreached->empty()) {
    out += "; it never reached ";
    for (std::size_t i = 0; i < card.unreached->size(); ++i) {
      if (i > 0) out += ", ";
      appendEntry(out, table, (*card.unreached)[i]);
    }
    out += card.unreached->size() == 1 ? ", whose key the card begins with"
                                       : ", whose keys the card begins with";
  }
  if (m.count > 1) appendTie(out, d);
}

void countOutcome(ExplainCounts& counts, const Decision& d) {
  switch (d.outcome) {
    case Outcome::tagged:
      ++counts.byNumber[static_cast<std::size_t>(d.number)];
      break;
    case Outcome::noMatch:
      ++counts.noMatch;
      break;
    case Outcome::mults:
      ++counts.mults;
      break;
    case Outcome::internalError:
      // The map holds views, not copies, so the text of assignedName must outlive the counts. A
      // name seen for the first time starts from zero.
      ++counts.internalErrors[d.assignedName];
      break;
  }
}

void appendOutcome(std::string& out, const CardTypeTable& table, const Decision& decision) {
  switch (decision.outcome) {
    case Outcome::tagged:
      out += "tagged ";
      appendEntry(out, table, decision.number);
      return;
    case Outcome::noMatch:
      out += "no match";
      return;
    case Outcome::mults:
      out += "mults";
      return;
    case Outcome::internalError:
      out += "internal error: no entry named ";
      out += quotedName(decision.assignedName);
      return;
  }
}

void appendExplainText(std::string& out, const CardTypeTable& table, const CardExplanation& card) {
  out += std::to_string(card.line);
  out += ": ";
  appendOutcome(out, table, card.decision);
  out += ": ";
  appendWhy(out, table, card);
  out += " | ";
  appendCardGlyphs(out, card.card);
  out += '\n';
}

void appendExplainJson(std::string& out, const CardTypeTable& table, const CardExplanation& card) {
  const Decision& d = card.decision;
  const bool tagged = d.outcome == Outcome::tagged;
  out += "{\"line\":" + std::to_string(card.line) + ",\"outcome\":\"";
  out += outcomeWord(d.outcome);
  out += "\",\"number\":" + std::to_string(tagged ? d.number : 0) + ",\"type\":";
  if (tagged) {
    appendJsonString(out, table.entry(d.number).name);
  } else {
    out += "null";
  }
  out += ",\"matches\":[";
  const MatchList& m = *card.matches;
  for (int i = 0; i < m.count; ++i) {
    if (i > 0) out += ',';
    out += std::to_string(m.numbers[i]);
  }
  out += "],\"card\":";
  appendJsonString(out, card.card);
  out += ",\"rule\":\"";
  out += ruleRow(d.rule).word;
  out += "\",\"switch\":";
  if (d.formatSwitch != FormatSwitch::none) {
    appendJsonString(out, switchRow(d.formatSwitch).word);
  } else {
    out += "null";
  }
  out += ",\"stoppedBy\":";
  // Null here means either that the scan ran to the end or that the card was decided without one.
  out += keyScanRan(d.rule) && m.stoppedBy != kNoStop ? std::to_string(m.stoppedBy) : "null";
  out += ",\"unreached\":[";
  if (card.unreached != nullptr) {
    for (std::size_t i = 0; i < card.unreached->size(); ++i) {
      if (i > 0) out += ',';
      out += std::to_string((*card.unreached)[i]);
    }
  }
  out += "],\"freeFormatSince\":";
  out += d.rule == Rule::freeFormat ? std::to_string(card.freeFormatSince) : "null";
  out += ",\"assignedName\":";
  if (d.outcome == Outcome::internalError) {
    appendJsonString(out, d.assignedName);
  } else {
    out += "null";
  }
  out += "}\n";
}

std::string summaryText(const CardTypeTable& table, const ExplainCounts& counts) {
  std::string out;
  for (int n = 1; n <= table.count(); ++n) {
    appendCount(out, counts.byNumber[static_cast<std::size_t>(n)]);
    appendEntry(out, table, n);
    out += '\n';
  }
  // Summed beforehand because the total is printed above the lines for each missing name: counts
  // of 2 and 3 give a total of 5, then the two lines.
  std::uint64_t internal = 0;
  for (const auto& [name, n] : counts.internalErrors) internal += n;
  appendCount(out, counts.noMatch);
  out += "no match\n";
  appendCount(out, counts.mults);
  out += "mults\n";
  appendCount(out, internal);
  out += "internal error\n";
  for (const auto& [name, n] : counts.internalErrors) {
    appendCount(out, n);
    out += "internal error: no entry named " + quotedName(name) + "\n";
  }
  return out;
}

std::string summaryJson(const CardTypeTable& table, const ExplainCounts& counts) {
  std::string out = "{\"types\":[";
  for (int n = 1; n <= table.count(); ++n) {
    if (n > 1) out += ',';
    out += "{\"number\":" + std::to_string(n) + ",\"type\":";
    appendJsonString(out, table.entry(n).name);
    out += ",\"count\":" + std::to_string(counts.byNumber[static_cast<std::size_t>(n)]) + "}";
  }
  // Unlike the text form, this gives no total of internal errors, only an object of counts by
  // missing name, which is {} when there were none.
  out += "],\"no-match\":" + std::to_string(counts.noMatch) +
         ",\"mults\":" + std::to_string(counts.mults) + ",\"internal-error\":{";
  bool first = true;
  for (const auto& [name, n] : counts.internalErrors) {
    if (!first) out += ',';
    first = false;
    appendJsonString(out, name);
    out += ":" + std::to_string(n);
  }
  return out + "}}\n";
}

Failure explainDeck(const CardTypeTable& table, InputFile& deck, const ExplainOptions& options,
                    ToolOutput& out, std::uint64_t& cards, LineFeedLines& lineFeeds) {
  Explainer explainer(table, options, out);
  const Failure f =
      walkDeck(deck, bytesNeededPerLine(explainer.cards.classifier), lineFeeds,
               [&](std::uint64_t number, const RawLine& line, const CardImage& image) {
                 return explainer.visit(number, line, image);
               });
  // Set before the failure test, so the caller learns how many cards were read even when the walk
  // broke off; a failure then skips the summary.
  cards = explainer.read;
  if (f != kOk) return f;
  if (options.summary)
    out.text +=
        options.json ? summaryJson(table, explainer.counts) : summaryText(table, explainer.counts);
  drainOutput(out, true);
  return kOk;
}

}  // namespace cardtag
