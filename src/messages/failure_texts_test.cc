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

}  // namespace
}  // namespace cardtag
