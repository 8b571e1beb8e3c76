#include "base/failure_codes.h"

#include <gtest/gtest.h>

namespace cardtag {
namespace {

// A success has no reason to carry, whatever it is given; a failure keeps
// its code with the reason.
TEST(Failure, ASuccessCarriesNoReason) {
  static_assert(kOk.because(HostReason::notFound).reason() == HostReason::none);
  static_assert(kOk.because(HostReason::notFound).code() == 0);
  static_assert(kFileNotFound.because(HostReason::notFound).reason() == HostReason::notFound);
  static_assert(Failure(255).code() == 255);
  const Failure refused = kFileNotFound.because(HostReason::notFound);
  EXPECT_EQ(refused.because(HostReason::isDirectory).reason(), HostReason::isDirectory);
  EXPECT_EQ(refused.because(HostReason::isDirectory), kFileNotFound);
}

}  // namespace
}  // namespace cardtag
