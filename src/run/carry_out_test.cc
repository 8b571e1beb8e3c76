/*
 * Puts four one-line cards through carryOutCard against a table of A, B_1 and B_2, so that "A" is
 * tagged, "Z" matches nothing, "B" matches two types and the empty line ends in the internal
 * error. Each pass counts the line first, takes its card image from the writer, decides on it and
 * carries the decision out. Screen, output file and diagnostics are then compared, the last two
 * after a flush.
 */
#include "run/carry_out.h"

#include <gtest/gtest.h>

#include <memory>

#include "cardtable/definitions_file.h"
#include "fakes/fake_host.h"
#include "run/diagnostics.h"
#include "run/run_state.h"
#include "test_support.h"

namespace cardtag {
namespace {

// Every outcome carried out for lines 1 to 4: the tagged card is written;
// each warning is shown, counted, told to standard error and written
// untagged.
TEST(CarryOutCard, WarningsAreShownCountedReportedAndWrittenUntagged) {
  const CardTypeTable table = tableOf({"A", "B_1", "B_2"});
  CardClassifier classifier = prepareClassifier(table);
  FakeHost fake;
  auto run = std::make_unique<cardtag::Run>();
  RunFacts facts;
  facts.deckAt = PaddedText(warningPrefix("DECK"));
  facts.definitions.shown = "LEARN.FND";
  std::unique_ptr<OutputFile> file;
  ASSERT_EQ(fake.files.openOutput("OUT.LRN", file), kOk);
  attachOutput(run->files.writer, file.get());

  for (const std::string text : {"A", "Z", "B", ""}) {
    const HeldLine held(text);
    const RawLine line = held.raw();
    ++run->counts.lines;
    const CardImage image = nextCardImage(run->files.writer, line);
    ASSERT_EQ(carryOutCard(run->console, run->files.writer, fake.host.diagnostics, facts,
                           run->counts, classifier, decideCard(classifier, line, image), line,
                           image),
              kOk)
        << text;
  }
  ASSERT_EQ(flushOutput(run->files.writer), kOk);
  EXPECT_EQ(run->counts.warnings, 3u);
  Screen& screen = settledScreen(run->console);
  EXPECT_EQ(screen.rowText(5).substr(0, 24), "Warning No match:      2");
  EXPECT_EQ(screen.rowText(6).substr(0, 24), "Warning Mults   :      3");
  EXPECT_EQ(screen.rowText(7).substr(0, 3), "***");
  EXPECT_EQ(screen.rowText(9).substr(0, 35), "Assigned Card not found: BLANK_LINE");
  // Both bells come from the internal error, one before its block and one after it; the two
  // warning rows add none.
  EXPECT_EQ(screen.takePendingBells(), 2);
  const std::string out = fake.files.files["OUT.LRN"];
  // Four cards of 98 characters and CR LF make 400 bytes, so card n starts at byte (n - 1) * 100.
  ASSERT_EQ(out.size(), 400u);
  EXPECT_EQ(out.substr(80, 20), "A              001\r\n");
  EXPECT_EQ(out.substr(100, 100), "Z" + std::string(97, ' ') + "\r\n");
  EXPECT_EQ(out.substr(300, 100), std::string(98, ' ') + "\r\n");
  fake.diagnostics.flush();
  EXPECT_EQ(fake.diagnostics.written,
            (std::vector<std::string>{
                noMatchLine("DECK", 2, "Z"),
                "DECK:3: several card types match: B_1, B_2",
                "DECK:4: internal error: assigned card type BLANK_LINE is not in LEARN.FND"}));
}

}  // namespace
}  // namespace cardtag
