#include "convert/output_writer.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/fake_host.h"

namespace cardtag {
namespace {

CardImage imageOf(const std::string& text) {
  RawLine line{text.data(), text.size(), text.size()};
  CardImage image;
  fillCardImage(image, line);
  return image;
}

class OutputWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(fs_.openOutput("OUT.LRN", file_), kOk);
    writer_ = std::make_unique<OutputWriter>();
    writer_->file = file_.get();
  }
  std::string written() const { return fs_.files.at("OUT.LRN"); }
  FakeFileSystem fs_;
  std::unique_ptr<OutputFile> file_;
  std::unique_ptr<OutputWriter> writer_;
};

TEST_F(OutputWriterTest, LinesAreNinetyEightColumnsAndCrLfTaggedInEightyOneToNinetyEight) {
  CardImage tagged = imageOf("T1 SAMPLE RUN");
  ASSERT_EQ(writeTaggedCard(*writer_, tagged, buildCardTag(7, "T1_TITLE")), kOk);
  const std::string beyond = std::string(80, 'a') + std::string(30, 'b');
  ASSERT_EQ(writeUntaggedCard(*writer_, imageOf(beyond)), kOk);
  CardImage overwritten = imageOf(beyond);
  ASSERT_EQ(writeTaggedCard(*writer_, overwritten, buildCardTag(9, "")), kOk);
  ASSERT_EQ(writeUntaggedCard(*writer_, imageOf("")), kOk);
  EXPECT_EQ(written(), "") << "lines wait in the buffer";
  ASSERT_EQ(flushOutput(*writer_), kOk);

  const std::string out = written();
  ASSERT_EQ(out.size(), 400u);
  EXPECT_EQ(out.substr(0, 100), "T1 SAMPLE RUN" + std::string(67, ' ') + "T1_TITLE       007\r\n");
  EXPECT_EQ(out.substr(100, 100), std::string(80, 'a') + std::string(18, 'b') + "\r\n");
  EXPECT_EQ(out.substr(200, 100), std::string(80, 'a') + std::string(15, ' ') + "009\r\n");
  EXPECT_EQ(out.substr(300, 100), std::string(98, ' ') + "\r\n");
}

TEST_F(OutputWriterTest, AFullBufferGoesOutInOneWriteAndARefusalIsReported) {
  const std::size_t perBuffer = writer_->buffer.size() / kOutputLineSize;
  for (std::size_t i = 0; i < perBuffer; ++i)
    ASSERT_EQ(writeUntaggedCard(*writer_, imageOf("x")), kOk);
  EXPECT_EQ(written(), "");
  fs_.failOperation = fs_.operations + 1;
  fs_.injectedCode = kDiskFull;
  EXPECT_EQ(writeUntaggedCard(*writer_, imageOf("y")), kDiskFull);
  EXPECT_EQ(writer_->used, 0u) << "nothing is sent twice";
}

}  // namespace
}  // namespace cardtag
