/*
 * Checks the error table through its two public functions, with plain numbers for the Windows
 * codes and the expected failure codes, so that a wrong constant in the table shows up here. The
 * first test covers the code alone over many pairs of error and operation; the second adds the
 * reason and the lock note.
 */
#include "host/windows/windows_errors.h"

#include <gtest/gtest.h>

namespace cardtag {
namespace {

// Error 87 has no row in the table, so its four cases pin the code each operation falls back on:
// 53 for openRead, 67 for create, 75 for write and 57 for read. Error 2 is here twice because
// openRead and create must differ.
TEST(FailureFromWindowsError, MapsSystemErrorCodesByOperationAsTheErrnoTableDoes) {
  struct Case {
    unsigned long error;
    FileOp op;
    int code;
  } cases[] = {
      {2, FileOp::openRead, 53},   {2, FileOp::create, 76},    {3, FileOp::openRead, 76},
      {5, FileOp::openRead, 75},   {5, FileOp::create, 75},    {19, FileOp::write, 75},
      {267, FileOp::openRead, 75}, {32, FileOp::create, 70},   {33, FileOp::write, 70},
      {4, FileOp::openRead, 67},   {39, FileOp::write, 61},    {112, FileOp::close, 61},
      {15, FileOp::openRead, 68},  {21, FileOp::read, 71},     {23, FileOp::read, 72},
      {30, FileOp::read, 57},      {1117, FileOp::write, 57},  {123, FileOp::create, 64},
      {206, FileOp::openRead, 64}, {87, FileOp::openRead, 53}, {87, FileOp::create, 67},
      {87, FileOp::write, 75},     {87, FileOp::read, 57},     {8, FileOp::openRead, 14},
      {14, FileOp::create, 14},
  };
  // EXPECT_EQ lets the loop go on after a mismatch, so the message names the error and the
  // operation to tell which case failed.
  for (const Case& c : cases) {
    EXPECT_EQ(failureFromWindowsError(c.error, c.op).code(), c.code)
        << "error " << c.error << " op " << int(c.op);
  }
}

// The reasons standard error gives, as the errno table gives them, and a
// lock that the share cannot take is no failure but a note.
TEST(FailureFromWindowsError, CarriesTheReasonOfEachRefusal) {
  struct Case {
    unsigned long error;
    FileOp op;
    int code;
    HostReason reason;
    // The default lets a row leave the note out, which then demands that none was set.
    HostNote note = HostNote::none;
  } cases[] = {
      {2, FileOp::openRead, 53, HostReason::notFound},
      {3, FileOp::create, 76, HostReason::pathNotFound},
      {5, FileOp::openRead, 75, HostReason::permissionDenied},
      {267, FileOp::openRead, 75, HostReason::isDirectory},
      {33, FileOp::lock, 70, HostReason::inUse},
      {1, FileOp::lock, 0, HostReason::none, HostNote::cannotLock},
      {50, FileOp::lock, 0, HostReason::none, HostNote::cannotLock},
      {50, FileOp::write, 75, HostReason::notSupported},
      {1, FileOp::openRead, 53, HostReason::notSupported},
      {1450, FileOp::write, 75, HostReason::tryAgain},
      {995, FileOp::read, 57, HostReason::interrupted},
      {1117, FileOp::close, 57, HostReason::ioError},
      {112, FileOp::close, 61, HostReason::diskFull},
      {87, FileOp::lock, 67, HostReason::unknown},
      {109, FileOp::write, 75, HostReason::readerGone},
      {232, FileOp::write, 75, HostReason::readerGone},
  };
  for (const Case& c : cases) {
    // Made anew for each case, so that a note set by one row cannot pass for the next one's.
    HostNote note = HostNote::none;
    // Only the lock function takes a note; for the other operations the check below holds by the
    // initial value.
    const Failure f = c.op == FileOp::lock ? lockFailureFromWindowsError(c.error, note)
                                           : failureFromWindowsError(c.error, c.op);
    EXPECT_EQ(f.code(), c.code) << "error " << c.error << " op " << int(c.op);
    EXPECT_EQ(f.reason(), c.reason) << "error " << c.error << " op " << int(c.op);
    EXPECT_EQ(note, c.note) << "error " << c.error << " op " << int(c.op);
  }
}

}  // namespace
}  // namespace cardtag
