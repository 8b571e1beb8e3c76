#include "messages/failure_texts.h"

#include <gtest/gtest.h>

namespace cardtag {
namespace {

TEST(FailureText, KnownCodesAndTheRest) {
  EXPECT_EQ(failureText(Failure(62)), "Input past end of file");
  EXPECT_EQ(failureText(Failure(75)), "Path/File access error");
  EXPECT_EQ(failureText(Failure(72)), "Disk-media error");
  EXPECT_EQ(failureText(Failure(14)), "Out of string space");
  EXPECT_EQ(failureText(Failure(1)), "Unprintable error");
  EXPECT_EQ(failureText(Failure(200)), "Unprintable error");
}

// One row a code, each with its text; a code the program raises itself
// with a row's own cause says it in those words, not the report's.
TEST(FailureRows, OneRowACodeEachWithItsText) {
  for (std::size_t i = 0; i < std::size(kFailureRows); ++i) {
    EXPECT_FALSE(kFailureRows[i].text.empty()) << kFailureRows[i].code;
    for (std::size_t j = 0; j < i; ++j)
      EXPECT_NE(kFailureRows[i].code, kFailureRows[j].code) << "rows " << j << " and " << i;
  }
  EXPECT_EQ(ownCause(kOutOfStringSpace), kOutOfMemoryWords);
  EXPECT_EQ(ownCause(kPermissionDenied), "the file is in use");
  EXPECT_EQ(ownCause(kDiskNotReady), "");
  EXPECT_EQ(ownCause(kBreakPending), "");
}

}  // namespace
}  // namespace cardtag
