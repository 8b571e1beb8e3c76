#include "convert/classifier.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "fakes/fake_host.h"
#include "test_support.h"

namespace cardtag {
namespace {

// "T7" tagged with 7, "N" no match, "M" mults, "I:CI" internal error for CI.
std::string decide(CardClassifier& classifier, const std::string& text) {
  const HeldLine held(text);
  const RawLine line = held.raw();
  std::array<char, kCardWidth> text98;
  const CardImage image = fillCardImage(text98.data(), line);
  // Takes the classifier by reference: this call may flip freeFormat and resets the match list,
  // and the next decide() on the same classifier starts from that state.
  const Decision d = decideCard(classifier, line, image);
  switch (d.outcome) {
    case Outcome::tagged:
      return "T" + std::to_string(d.number);
    case Outcome::noMatch:
      return "N";
    case Outcome::mults:
      return "M";
    case Outcome::internalError:
      return "I:" + std::string(d.assignedName);
  }
  // No Outcome enumerator gets here, as the four cases all return; it gives the function a value
  // on every path.
  return "?";
}

// A key stops before the underscore, so CI and CI_CARD share the key CI, and ER and ER_X share ER,
// which makes the ties the steps need. C_ALT has the key C but stands after CI: "CX" is greater
// than CI, so the scan goes on to match entry 8, and ER at entry 9 then ends it.
const std::vector<std::string> kTable = {"*",          "*FIX", "*FREE",   "ASCII_LINE",
                                         "BLANK_LINE", "CI",   "CI_CARD", "C_ALT",
                                         "ER",         "ER_X", "T1_TITLE"};

TEST(Classifier, RulesInOrderAcrossLines) {
  const CardTypeTable table = tableOf(kTable);
  CardClassifier classifier = prepareClassifier(table);
  struct Step {
    std::string line;
    std::string outcome;
    bool freeAfter;
  } steps[] = {
      {"", "T5", false},                             // blank: BLANK_LINE
      {std::string(80, ' ') + "TEXT", "T5", false},  // only the first 80 count
      {"\t", "N", false},                            // a tab is not blank
      {"T1 SAMPLE RUN", "T11", false},
      {"CI 1 2 3", "T6", false},  // CI, CI_CARD, C_ALT: the CI rule
      {"CX", "T8", false},        // C_ALT alone
      {"ZZ", "N", false},
      {"ER 1", "M", false},     // ER and ER_X
      {"* note", "T1", false},  // only "*"
      {"*FIX", "T2", false},    // "*" and "*FIX": first key longer than 1
      {"*free", "T1", false},   // lower case switches nothing
      {" *FREE", "N", false},
      {"*FREE MORE", "T3", true},  // switches on, matched by key
      {"hello", "T4", true},       // ASCII_LINE
      {" CI", "T4", true},
      {"   ", "T5", true},  // blank wins, flag unchanged
      {"*FREE", "T3", true},
      {"ERROR", "M", false},  // ER switches off, then the key scan
      {"hello", "N", false},
      {"*FREE", "T3", true},
      {"*FIXED", "T2", false},
  };
  // One classifier serves all the steps: "hello" is T4 after "*FREE MORE" but N after "ERROR",
  // which switched free format off.
  for (const Step& s : steps) {
    EXPECT_EQ(decide(classifier, s.line), s.outcome) << "line '" << s.line << "'";
    EXPECT_EQ(classifier.freeFormat, s.freeAfter) << "line '" << s.line << "'";
  }
}

TEST(Classifier, TieRulesAndMissingAssignedNames) {
  struct Case {
    std::vector<std::string> names;
    std::string line;
    std::string outcome;
  } cases[] = {
      {{"C_1", "C_2"}, "CI", "I:CI"},
      {{"C_1", "C_2"}, "C", "M"},
      {{"C_1", "C_2"}, "CA", "M"},
      {{"C_1", "C_2", "CI"}, "CI", "T3"},
      {{"CI_X"}, "CI", "T1"},  // one match: the CI rule does not apply
      {{"*_1", "*_2"}, "*A", "I:*"},
      {{"*", "*_2"}, "*A", "T1"},
      {{"*", "*_2", "*"}, "*A", "T1"},  // the first of two equal names
      {{"*_1", "*_2", "*X"}, "*X", "T3"},
      {{"A"}, "", "I:BLANK_LINE"},
      {{"*FREE", "A"}, "*FREE", "T1"},
      {{"BLANK_LINE_X"}, "", "I:BLANK_LINE"},  // the whole name must be equal
      {{"BLANK_LINE", "BLANK_LINE"}, "", "T1"},
  };
  // Assigned names are looked up when the classifier is prepared, so each table needs a classifier
  // of its own.
  for (const Case& c : cases) {
    const CardTypeTable table = tableOf(c.names);
    CardClassifier classifier = prepareClassifier(table);
    EXPECT_EQ(decide(classifier, c.line), c.outcome) << "line '" << c.line << "'";
  }
  // ASCII_LINE is needed only while free format is on, so this takes two lines: the first is
  // tagged by its key and sets the flag, the second finds no entry of that name.
  const CardTypeTable table = tableOf({"*FREE", "B"});
  CardClassifier classifier = prepareClassifier(table);
  decide(classifier, "*FREE");
  EXPECT_EQ(decide(classifier, "text"), "I:ASCII_LINE");
}

TEST(Classifier, ReportsTheRuleTheSwitchAndWhereTheScanStopped) {
  const CardTypeTable table = tableOf({"*", "*_2", "*FREE", "ASCII_LINE", "BLANK_LINE", "CI",
                                       "CI_CARD", "ER", "ER_X", "T1", "*FIX"});
  // The rows share this classifier: "text" falls under free format because "*FREE" came before it,
  // and "ER 1" ends that for the rows below.
  CardClassifier classifier = prepareClassifier(table);
  struct Case {
    std::string line;
    Rule rule;
    FormatSwitch formatSwitch;
    int stoppedBy;  // 0: no scan, nothing to check
  } cases[] = {
      {"  ", Rule::blank, FormatSwitch::none, 0},
      {"*FREE", Rule::starLongKey, FormatSwitch::free, 4},
      {"text", Rule::freeFormat, FormatSwitch::none, 0},
      {"ER 1", Rule::keyScan, FormatSwitch::er, 10},
      {"*FIX", Rule::starTie, FormatSwitch::fix, 3},  // out of order: *FREE ends the scan
      {"CI 1", Rule::ciTie, FormatSwitch::none, 8},
      {"CX", Rule::keyScan, FormatSwitch::none, 8},
      {"T1", Rule::keyScan, FormatSwitch::none, kNoStop},
  };
  for (const Case& c : cases) {
    const HeldLine held(c.line);
    const RawLine line = held.raw();
    std::array<char, kCardWidth> text98;
    const CardImage image = fillCardImage(text98.data(), line);
    const Decision d = decideCard(classifier, line, image);
    EXPECT_EQ(d.rule, c.rule) << "line '" << c.line << "'";
    EXPECT_EQ(d.formatSwitch, c.formatSwitch) << "line '" << c.line << "'";
    // The blank and free format rules return before the scan, so stoppedBy would still be an
    // earlier line's.
    if (c.stoppedBy != 0) {
      EXPECT_EQ(classifier.matchList.stoppedBy, c.stoppedBy) << "line '" << c.line << "'";
    }
  }
}

TEST(Classifier, KeysLongerThanTheCardImageReadTheRawLine) {
  const std::string longKey(120, 'K');
  const CardTypeTable table = tableOf({longKey + "_LONG", "K"});
  CardClassifier classifier = prepareClassifier(table);
  EXPECT_EQ(bytesNeededPerLine(classifier), 120u);
  EXPECT_EQ(bytesNeededPerLine(table), 120u) << "the table's answer, before the classifier";
  EXPECT_EQ(decide(classifier, longKey + "more"), "M");
  EXPECT_EQ(decide(classifier, std::string(119, 'K')), "N")
      << "a prefix of the long key ends the scan";
}

// The reader is made from the table before the classifier is prepared:
// both must ask for the same bytes, the card image's at the least.
TEST(Classifier, TheTableAndTheClassifierNeedTheSameBytesPerLine) {
  const struct {
    std::vector<std::string> names;
    std::size_t needed;
  } cases[] = {
      {{"A"}, kCardWidth},
      {{"*", "BLANK_LINE", std::string(kCardWidth, 'K')}, kCardWidth},
      {{std::string(kCardWidth + 1, 'K'), "B"}, kCardWidth + 1},
      {{"B", std::string(300, 'Z') + "_X"}, 300},
  };
  for (const auto& c : cases) {
    const CardTypeTable table = tableOf(c.names);
    EXPECT_EQ(bytesNeededPerLine(table), c.needed) << "longest name " << c.names.back().size();
    EXPECT_EQ(bytesNeededPerLine(prepareClassifier(table)), c.needed)
        << "longest name " << c.names.back().size();
  }
}

}  // namespace
}  // namespace cardtag
