#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "base/failure_codes.h"
#include "cardtable/definitions_file.h"
#include "fakes/fake_host.h"
#include "host/posix/posix_errno.h"
#include "messages/failure_texts.h"
#include "run/run.h"

namespace cardtag {
namespace {

TEST(FailureFromErrno, MapsHostErrorsByOperation) {
  struct Case {
    int err;
    FileOp op;
    int code;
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
      {EINVAL, FileOp::lock, 67},      {EPIPE, FileOp::write, 75},
      {ENOMEM, FileOp::openRead, 14},  {ENOMEM, FileOp::create, 14},
      {ENOMEM, FileOp::read, 14},      {ENOMEM, FileOp::lock, 14},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(failureFromErrno(c.err, c.op).code(), c.code)
        << "errno " << c.err << " op " << int(c.op);
  }
}

// The host operations the run makes, each with the file it is made on in a
// run of "deck out", the label the fake host fails it by, and the FileOp
// this host translates its errno with.
struct HostOperation {
  const char* label;
  FileOp op;
  const char* file;
};
constexpr HostOperation kOperations[] = {
    {"open DECK", FileOp::openRead, "deck"},  {"open out OUT.LRN", FileOp::create, "out.LRN"},
    {"id DECK", FileOp::read, "DECK"},        {"id OUT.LRN", FileOp::create, "OUT.LRN"},
    {"read DECK", FileOp::read, "DECK"},      {"id LEARN.FND", FileOp::read, "LEARN.FND"},
    {"read LEARN.FND", FileOp::read, "LEARN.FND"}, {"write OUT.LRN", FileOp::write, "OUT.LRN"},
    {"lock OUT.LRN", FileOp::lock, "OUT.LRN"}, {"close OUT.LRN", FileOp::close, "OUT.LRN"},
};

// What the host answers an operation refused with `err`: a lock goes
// through the table's lock entry, which may answer with a note.
Failure answerTo(int err, FileOp op, HostNote& note) {
  return op == FileOp::lock ? lockFailureFromErrno(err, note) : failureFromErrno(err, op);
}

std::string_view causeOf(Failure f, HostNote note) {
  return note != HostNote::none ? hostNoteText(note) : hostReasonText(f.reason());
}

const char* const kCannotLock =
    "this file system cannot lock files; another run could write it at the same time";
const char* const kLoop = "too many levels of symbolic links";
const char* const kNoDevice = "no such device or address";
const char* const kNotRegular = "not a regular file";

// (operation, errno) to the failure code the screen shows and the cause
// standard error gives.  A lock the file system cannot take is no failure.
TEST(FailureFromErrno, EachOperationAndErrnoHasItsCodeAndCause) {
  struct Expected {
    int code;
    const char* cause;
  };
  struct Row {
    FileOp op;
    Expected enolck, eopnotsupp, eagain, eintr, eio, enospc, eloop, enxio, espipe;
  } rows[] = {
      {FileOp::openRead,
       {53, "the system has no locks left"},
       {53, "the file system does not support this operation"},
       {53, "resource temporarily unavailable"},
       {53, "interrupted by a signal"},
       {57, "input/output error"},
       {61, "disk full"},
       {53, kLoop},
       {53, kNoDevice},
       {53, kNotRegular}},
      {FileOp::create,
       {67, "the system has no locks left"},
       {67, "the file system does not support this operation"},
       {67, "resource temporarily unavailable"},
       {67, "interrupted by a signal"},
       {57, "input/output error"},
       {61, "disk full"},
       {67, kLoop},
       {67, kNoDevice},
       {67, kNotRegular}},
      {FileOp::read,
       {57, "the system has no locks left"},
       {57, "the file system does not support this operation"},
       {57, "resource temporarily unavailable"},
       {57, "interrupted by a signal"},
       {57, "input/output error"},
       {61, "disk full"},
       {57, kLoop},
       {57, kNoDevice},
       {57, kNotRegular}},
      {FileOp::write,
       {75, "the system has no locks left"},
       {75, "the file system does not support this operation"},
       {75, "resource temporarily unavailable"},
       {75, "interrupted by a signal"},
       {57, "input/output error"},
       {61, "disk full"},
       {75, kLoop},
       {75, kNoDevice},
       {75, kNotRegular}},
      {FileOp::lock,
       {0, kCannotLock},
       {0, kCannotLock},
       {70, "the file is in use"},
       {67, "interrupted by a signal"},
       {57, "input/output error"},
       {61, "disk full"},
       {67, kLoop},
       {67, kNoDevice},
       {67, kNotRegular}},
      {FileOp::close,
       {75, "the system has no locks left"},
       {75, "the file system does not support this operation"},
       {75, "resource temporarily unavailable"},
       {75, "interrupted by a signal"},
       {57, "input/output error"},
       {61, "disk full"},
       {75, kLoop},
       {75, kNoDevice},
       {75, kNotRegular}},
  };
  for (const Row& row : rows) {
    const std::pair<int, Expected> cells[] = {{ENOLCK, row.enolck}, {EOPNOTSUPP, row.eopnotsupp},
                                              {EAGAIN, row.eagain}, {EINTR, row.eintr},
                                              {EIO, row.eio},       {ENOSPC, row.enospc},
                                              {ELOOP, row.eloop},   {ENXIO, row.enxio},
                                              {ESPIPE, row.espipe}};
    for (const auto& [err, expected] : cells) {
      HostNote note = HostNote::none;
      const Failure f = answerTo(err, row.op, note);
      EXPECT_EQ(f.code(), expected.code) << "op " << int(row.op) << " errno " << err;
      EXPECT_EQ(causeOf(f, note), expected.cause) << "op " << int(row.op) << " errno " << err;
    }
  }
}

// The same errors met by a run: each failing line names the file the
// operation was on, with the cause, and a lock the file system cannot take
// leaves a converted run and one note.
TEST(FailureFromErrno, ARunNamesTheFileEachOperationWasOn) {
  for (const HostOperation& operation : kOperations) {
    for (const int err : {ENOLCK, EOPNOTSUPP, EAGAIN, EINTR, EIO, ENOSPC, ELOOP, ENXIO, ESPIPE}) {
      HostNote note = HostNote::none;
      const Failure f = answerTo(err, operation.op, note);
      FakeHost fake;
      fake.files.files["LEARN.FND"] = definitionsFileFor({"*", "CI"});
      fake.files.files["DECK"] = "CI 1\r\n";
      fake.files.failures[operation.label] = f;
      if (note != HostNote::none) fake.files.cannotLock.insert("OUT.LRN");
      const int status = runProgram(fake.host, {"deck", "out"});
      const std::string where = std::string(operation.label) + " errno " + std::to_string(err);
      ASSERT_FALSE(fake.diagnostics.written.empty()) << where;
      const std::string expected =
          "cardtag: " + std::string(operation.file) + ": " + std::string(causeOf(f, note));
      EXPECT_EQ(fake.diagnostics.written.back(), expected) << where;
      EXPECT_EQ(status, f == kOk ? 0 : 1) << where;
      if (f == kOk) {
        EXPECT_EQ(fake.files.files["OUT.LRN"].size(), 100u) << where;
        EXPECT_EQ(fake.diagnostics.written.size(), 1u) << where;
      }
    }
  }
}

// Storage the host refused (ENOMEM, as from the listing that looks for a
// name's other spellings) is code 14 and "out of memory" at every
// operation, as a refused allocation of the run's own: never a missing
// file or too many files.
TEST(FailureFromErrno, StorageTheHostRefusedIsOutOfMemory) {
  for (const HostOperation& operation : kOperations) {
    FakeHost fake;
    fake.files.files["LEARN.FND"] = definitionsFileFor({"*", "CI"});
    fake.files.files["DECK"] = "CI 1\r\n";
    fake.files.failures[operation.label] = failureFromErrno(ENOMEM, operation.op);
    EXPECT_EQ(runProgram(fake.host, {"deck", "out"}), 1) << operation.label;
    EXPECT_NE(fake.display.snapshot.find("Out of string space in line 0"), std::string::npos)
        << operation.label << "\n" << fake.display.snapshot;
    ASSERT_FALSE(fake.diagnostics.written.empty()) << operation.label;
    EXPECT_EQ(fake.diagnostics.written.back(),
              "cardtag: " + std::string(operation.file) + ": out of memory")
        << operation.label;
  }
}

}  // namespace
}  // namespace cardtag
