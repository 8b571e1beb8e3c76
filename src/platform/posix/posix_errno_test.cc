/*
 * Checks failureFromErrno against one table of errno, operation and expected code.
 */
#include <gtest/gtest.h>

#include <cerrno>

#include "platform/failure_codes.h"

namespace cardtag {
namespace {

// EINVAL has no case in the switch, so its four rows reach unknownHostError, whose answer depends
// on the operation: 53, 67, 75 and 57.
TEST(FailureFromErrno, MapsHostErrorsByOperation) {
  struct Case {
    int err;
    FileOp op;
    Failure code;
  } cases[] = {
      {ENOENT, FileOp::openRead, 53},  {ENOENT, FileOp::create, 76},
      {ENOTDIR, FileOp::openRead, 76}, {EACCES, FileOp::openRead, 75},
      {EPERM, FileOp::create, 75},     {EISDIR, FileOp::create, 75},
      {EROFS, FileOp::create, 75},     {EBUSY, FileOp::create, 70},
      {ETXTBSY, FileOp::create, 70},   {EMFILE, FileOp::openRead, 67},
      {ENFILE, FileOp::create, 67},    {ENOSPC, FileOp::write, 61},
      {EDQUOT, FileOp::close, 61},     {EFBIG, FileOp::write, 61},
      {EIO, FileOp::read, 57},         {ENAMETOOLONG, FileOp::create, 64},
      {EINVAL, FileOp::openRead, 53},  {EINVAL, FileOp::create, 67},
      {EINVAL, FileOp::write, 75},     {EINVAL, FileOp::read, 57},
  };
  // A wrong row does not stop the rest, and the message tells which row it was.
  for (const Case& c : cases)
    EXPECT_EQ(failureFromErrno(c.err, c.op), c.code) << "errno " << c.err << " op " << int(c.op);
}

}  // namespace
}  // namespace cardtag
