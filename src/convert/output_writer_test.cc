/*
 * Checks the bytes that reach the file and the moment they do. The fixture attaches a writer to a
 * fake file, builds each line through nextCardImage() as a run would, and reads the result back
 * from the fake file system. One test runs on both the writer's own buffer and lent blocks,
 * another fills the own buffer to its last line, and the final one compares the two ways of making
 * a tagged line's end.
 */
#include "convert/output_writer.h"

#include <gtest/gtest.h>

#include <string>

#include "fakes/fake_host.h"
#include "hostparts/write_behind.h"
#include "test_support.h"

namespace cardtag {
namespace {

class OutputWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(fs_.openOutput("OUT.LRN", file_), kOk);
    writer_ = std::make_unique<OutputWriter>();
    attachOutput(*writer_, file_.get());
  }
  std::string written() const { return fs_.files.at("OUT.LRN"); }
  // The image of the next line, as the run fills it.
  CardImage imageOf(const std::string& text) {
    // The held line lasts only for this call; the image stays good because it lies in the writer's
    // buffer.
    return nextCardImage(*writer_, HeldLine(text).raw());
  }
  FakeFileSystem fs_;
  std::unique_ptr<OutputFile> file_;
  // Holds a plain pointer to the file, so it is declared after it and destroyed before it.
  std::unique_ptr<OutputWriter> writer_;
};

// The same lines built in the writer's own buffer and in blocks lent by the
// file (three lines and a half to a block).
class OutputWriterLines : public OutputWriterTest, public ::testing::WithParamInterface<bool> {};

TEST_P(OutputWriterLines, AreNinetyEightColumnsAndCrLfTaggedInEightyOneToNinetyEight) {
  if (GetParam()) {
    file_ = std::make_unique<WriteBehindFile>(std::move(file_), 350);
    // The writer still points to the inner file, so it is attached again; no line is held yet that
    // this could lose.
    attachOutput(*writer_, file_.get());
    EXPECT_EQ(writer_->last - writer_->lines, 200) << "three whole lines to a block";
  }
  ASSERT_EQ(writeTaggedCard(*writer_, imageOf("T1 SAMPLE RUN"), taggedLineEnd(buildCardTag(7, "T1_TITLE"))), kOk);
  // 110 characters: the image keeps 98, all 80 a's and 18 of the b's. An untagged line shows those
  // b's, a tagged one has its tag in their place.
  const std::string beyond = std::string(80, 'a') + std::string(30, 'b');
  ASSERT_EQ(writeUntaggedCard(*writer_, imageOf(beyond)), kOk);
  ASSERT_EQ(writeTaggedCard(*writer_, imageOf(beyond), taggedLineEnd(buildCardTag(9, ""))), kOk);
  ASSERT_EQ(writeUntaggedCard(*writer_, imageOf("")), kOk);
  // Checked for the own buffer only: a lent block is full at the third line and has been handed
  // over by now.
  if (!GetParam()) {
    EXPECT_EQ(written(), "") << "lines wait in the buffer";
  }
  ASSERT_EQ(flushOutput(*writer_), kOk);
  ASSERT_EQ(file_->close(), kOk);

  const std::string out = written();
  ASSERT_EQ(out.size(), 400u);
  EXPECT_EQ(out.substr(0, 100), "T1 SAMPLE RUN" + std::string(67, ' ') + "T1_TITLE       007\r\n");
  EXPECT_EQ(out.substr(100, 100), std::string(80, 'a') + std::string(18, 'b') + "\r\n");
  // An empty name leaves 15 spaces before the three digits.
  EXPECT_EQ(out.substr(200, 100), std::string(80, 'a') + std::string(15, ' ') + "009\r\n");
  EXPECT_EQ(out.substr(300, 100), std::string(98, ' ') + "\r\n");
}

INSTANTIATE_TEST_SUITE_P(OwnAndLent, OutputWriterLines, ::testing::Bool());

TEST_F(OutputWriterTest, AFullBufferGoesOutInOneWriteAndARefusalIsReported) {
  const std::size_t perBuffer = writer_->own.size() / kOutputLineSize;
  // Stops one line short of full: 654 of the 655 lines the own buffer holds.
  for (std::size_t i = 0; i + 1 < perBuffer; ++i)
    ASSERT_EQ(writeUntaggedCard(*writer_, imageOf("x" + std::to_string(i))), kOk);
  EXPECT_EQ(written(), "");
  ASSERT_EQ(writeUntaggedCard(*writer_, imageOf("last")), kOk);
  const std::string out = written();
  ASSERT_EQ(out.size(), perBuffer * kOutputLineSize) << "the line that fills it sends it";
  EXPECT_EQ(out.substr(0, 3), "x0 ");
  EXPECT_EQ(out.substr(out.size() - 100, 5), "last ");

  // The refusal is set up while the buffer is empty, so the next 654 lines still succeed and only
  // the one that fills it reports the failure.
  fs_.failures["write OUT.LRN"] = kDiskFull;
  for (std::size_t i = 0; i + 1 < perBuffer; ++i)
    ASSERT_EQ(writeUntaggedCard(*writer_, imageOf("y")), kOk);
  EXPECT_EQ(writeUntaggedCard(*writer_, imageOf("y")), kDiskFull);
  EXPECT_EQ(writer_->next, writer_->lines) << "nothing is sent twice";
}

}  // namespace
}  // namespace cardtag

namespace cardtag {
namespace {

// A tagged line's end made at once from a name with readable bytes past it
// is the one made from the card tag, for every number and name length.
TEST(TaggedLineEndOf, IsTheCardTagsForEveryNumberAndNameLength) {
  // Lengths 0 to 24 cover both paths, names up to 15 characters and those from 16 on. The starting
  // letter moves with the length, so a misplaced byte shows.
  std::vector<std::string> names;
  for (std::size_t length = 0; length <= 24; ++length) {
    std::string name;
    for (std::size_t i = 0; i < length; ++i) name += static_cast<char>('A' + (length + i) % 26);
    names.push_back(name);
  }
  // The names are taken from a table because taggedLineEndOf() needs 16 readable bytes at each,
  // which a short std::string need not give.
  const CardTypeTable table = cardTypeTableOf(names);
  for (int n = 1; n <= kMaxCardTypes; ++n) {
    for (const CardType& entry : table.entries) {
      ASSERT_EQ(taggedLineEndOf(n, entry.name), taggedLineEnd(buildCardTag(n, entry.name)))
          << n << " " << entry.name;
    }
  }
}

}  // namespace
}  // namespace cardtag
