#include "hostparts/write_behind.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "fakes/fake_host.h"

namespace cardtag {
namespace {

constexpr std::size_t kBlock = 64;

constexpr std::size_t roundUp(std::size_t n, std::size_t to) { return (n + to - 1) / to * to; }

// Distinct bytes, so that a reordered or repeated piece shows.
std::string stream(std::size_t n) {
  std::string s(n, '\0');
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>('!' + (i * 7 + i / 90) % 90);
  return s;
}

class WriteBehindTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::unique_ptr<OutputFile> inner;
    ASSERT_EQ(fs_.openOutput("OUT", inner), kOk);  // operation 1
    file_ = std::make_unique<WriteBehindFile>(std::move(inner), kBlock);
  }
  const std::string& written() { return fs_.files["OUT"]; }

  FakeFileSystem fs_;
  std::unique_ptr<WriteBehindFile> file_;
};

TEST_F(WriteBehindTest, EveryByteArrivesInOrderWhateverThePiecesAndNothingBeforeABlockFills) {
  const std::vector<std::size_t> pieces = {1, 62, 0, 64, 65, 200, 7, 129, 3};
  std::size_t total = 0;
  for (std::size_t n : pieces) total += n;
  const std::string bytes = stream(total);
  std::size_t at = 0;
  for (std::size_t n : pieces) {
    if (at + n < kBlock) {
      EXPECT_EQ(written(), "") << "before byte " << at + n;
    }
    ASSERT_EQ(file_->write(bytes.data() + at, n), kOk) << "piece at " << at;
    at += n;
  }
  ASSERT_EQ(file_->close(), kOk);
  EXPECT_EQ(written(), bytes);
  EXPECT_EQ(fs_.operations, 1 + static_cast<int>(roundUp(total, kBlock) / kBlock) + 1)
      << "one write per block, then the close";
  EXPECT_EQ(fs_.files.size(), 1u);
  EXPECT_EQ(fs_.log.back(), "close OUT");
}

// Ten blocks given in pieces of 40 bytes, the write of block k failing, or
// (k = 11) the close.  The failure is reported by the piece that hands over
// block k + 1 (which waits for block k), by the close when there is none,
// or, for the first block, which the caller writes itself, by the piece
// that fills it; no block after it is written, and the file is still closed.
TEST(WriteBehind, ARefusedWriteIsReportedAtTheNextHandOffOrTheCloseAndNothingFollowsIt) {
  constexpr std::size_t kBlocks = 10, kPiece = 40, kTotal = kBlocks * kBlock;
  const std::string bytes = stream(kTotal);
  for (std::size_t failedBlock = 1; failedBlock <= kBlocks + 1; ++failedBlock) {
    SCOPED_TRACE(failedBlock <= kBlocks ? "write " + std::to_string(failedBlock) + " fails"
                                        : std::string("the close fails"));
    FakeFileSystem fs;
    std::unique_ptr<OutputFile> inner;
    ASSERT_EQ(fs.openOutput("OUT", inner), kOk);
    fs.failAt = failedBlock <= kBlocks ? "write OUT" : "close OUT";
    fs.failAtCount = failedBlock <= kBlocks ? static_cast<int>(failedBlock) : 1;
    fs.injectedCode = kDiskFull;
    WriteBehindFile file(std::move(inner), kBlock);

    std::size_t reportedAt = 0;  // the byte count given when the failure came back
    bool reported = false;
    for (std::size_t at = 0; at < kTotal; at += kPiece) {
      const Failure f = file.write(bytes.data() + at, kPiece);
      if (reported) {
        EXPECT_EQ(f, kDiskFull) << "every later write repeats the failure";
      } else if (f != kOk) {
        EXPECT_EQ(f, kDiskFull);
        reported = true;
        reportedAt = at + kPiece;
      }
    }
    const Failure closed = file.close();
    EXPECT_EQ(closed, kDiskFull) << "the close returns the failure too";
    EXPECT_EQ(fs.log.back(), "close OUT");

    const std::size_t goodBytes = std::min(failedBlock - 1, kBlocks) * kBlock;
    EXPECT_EQ(fs.files["OUT"], bytes.substr(0, goodBytes)) << "a byte prefix, block by block";
    if (failedBlock < kBlocks) {
      ASSERT_TRUE(reported);
      const std::size_t reportingBlockFull = (failedBlock == 1 ? 1 : failedBlock + 1) * kBlock;
      EXPECT_EQ(reportedAt, roundUp(reportingBlockFull, kPiece))
          << "by the piece that fills the next block (the first: the block itself)";
    } else {
      EXPECT_FALSE(reported) << "the last block's failure (or the close's) comes at the close";
    }
  }
}

// The identity, the lock and the emptying are the wrapped file's own.
TEST(WriteBehind, IdLockAndEmptyAreTheWrappedFiles) {
  FakeFileSystem fs;
  fs.files["OUT"] = "old contents";
  fs.lockedElsewhere.insert("OUT");
  std::unique_ptr<OutputFile> inner;
  ASSERT_EQ(fs.openOutput("OUT", inner), kOk);
  WriteBehindFile file(std::move(inner), kBlock);
  FileId id;
  ASSERT_EQ(file.id(id), kOk);
  EXPECT_EQ(id, fs.idFor("OUT"));
  HostNote note = HostNote::none;
  EXPECT_EQ(file.lock(note), kPermissionDenied);
  EXPECT_EQ(fs.files["OUT"], "old contents");
  std::uint64_t emptied = 0;
  ASSERT_EQ(file.empty(emptied), kOk);
  EXPECT_EQ(emptied, 12u);
  EXPECT_EQ(fs.files["OUT"], "");
  ASSERT_EQ(file.close(), kOk);
  EXPECT_EQ(fs.log,
            (std::vector<std::string>{"open out OUT", "lock OUT", "empty OUT", "close OUT"}));
}

// The run builds its lines in the lent block; a write of them hands the
// block over as it is (a short one too, as at the end).  The first block,
// which the caller writes itself, is lent again; once the thread writes a
// block, the other one is lent next.  Copied bytes mix in, in order.
TEST_F(WriteBehindTest, BytesBuiltInTheLentBlocksGoOutInOrderMixedWithCopiedOnes) {
  const std::string bytes = stream(5 * kBlock);
  const std::span<char> first = file_->lend();
  ASSERT_EQ(first.size(), kBlock);
  std::memcpy(first.data(), bytes.data(), kBlock);
  ASSERT_EQ(file_->write(first.data(), kBlock), kOk);
  EXPECT_EQ(written(), bytes.substr(0, kBlock)) << "the caller wrote the first block";
  const std::span<char> again = file_->lend();
  ASSERT_EQ(again.size(), kBlock);
  EXPECT_EQ(again.data(), first.data());
  std::memcpy(again.data(), bytes.data() + kBlock, kBlock);
  ASSERT_EQ(file_->write(again.data(), kBlock), kOk);
  const std::span<char> second = file_->lend();
  ASSERT_EQ(second.size(), kBlock);
  EXPECT_NE(second.data(), again.data()) << "the block before may still be being written";
  std::size_t at = 2 * kBlock;
  std::memcpy(second.data(), bytes.data() + at, 10);
  ASSERT_EQ(file_->write(second.data(), 10), kOk);
  ASSERT_EQ(file_->write(bytes.data() + at + 10, 5), kOk) << "copied";
  EXPECT_TRUE(file_->lend().empty()) << "only an empty block is lent";
  ASSERT_EQ(file_->write(bytes.data() + at + 15, 2 * kBlock - 15), kOk);
  at = 4 * kBlock;
  ASSERT_EQ(file_->write(bytes.data() + at, kBlock), kOk);
  ASSERT_EQ(file_->close(), kOk);
  EXPECT_EQ(written(), bytes);
  EXPECT_TRUE(file_->lend().empty()) << "nothing is lent after the close";
}

TEST_F(WriteBehindTest, TheCloseOwnFailureIsReported) {
  const std::string bytes = stream(3 * kBlock + 5);
  // Set before the writes: the writer thread reads it.
  fs_.failAt = "close OUT";
  fs_.injectedCode = kDeviceIoError;
  ASSERT_EQ(file_->write(bytes.data(), bytes.size()), kOk);
  EXPECT_EQ(file_->close(), kDeviceIoError);
  EXPECT_EQ(written(), bytes);
}

TEST_F(WriteBehindTest, DroppedWithoutACloseItStopsTheThreadAndClosesNothing) {
  const std::string bytes = stream(5 * kBlock);
  ASSERT_EQ(file_->write(bytes.data(), bytes.size()), kOk);
  file_.reset();
  EXPECT_EQ(fs_.log.back(), "open out OUT");
  EXPECT_EQ(written(), bytes.substr(0, written().size())) << "a prefix, in order";
}

// A small output is one short block, or one block at least half full and
// a short one: the caller writes each at its hand-off, so it is in the file
// when write() returns and a refusal is that write's own result.  The
// second block at least half full goes to the thread: its refusal comes
// with the close.
TEST(WriteBehind, UpToTheFirstHalfFullBlockTheCallerWritesEachAtItsHandOff) {
  struct Case {
    const char* what;
    std::vector<std::size_t> blocks;  // the bytes of each block handed over
    int failing;                      // the file operation that fails; 0 for none
    bool refusedByItsWrite;           // else by the close
  };
  const Case cases[] = {
      {"a short block", {kBlock / 2 - 1}, 0, false},
      {"a short block, refused", {kBlock / 2 - 1}, 2, true},
      {"a full block", {kBlock}, 0, false},
      {"a full block, refused", {kBlock}, 2, true},
      {"a full block and a short one, the short one refused", {kBlock, 5}, 3, true},
      {"two full blocks, the second refused", {kBlock, kBlock}, 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeFileSystem fs;
    std::unique_ptr<OutputFile> inner;
    ASSERT_EQ(fs.openOutput("OUT", inner), kOk);  // operation 1
    fs.failOperation = c.failing;
    fs.injectedCode = kDiskFull;
    WriteBehindFile file(std::move(inner), kBlock);
    std::string given;
    Failure last = kOk;
    for (const std::size_t n : c.blocks) {
      const std::string bytes = stream(given.size() + n).substr(given.size());
      const std::span<char> lent = file.lend();
      ASSERT_EQ(lent.size(), kBlock);
      std::memcpy(lent.data(), bytes.data(), n);
      last = file.write(lent.data(), n);
      given += bytes;
      if (last != kOk) break;
      if (c.failing == 0 || c.refusedByItsWrite) {
        EXPECT_EQ(fs.files["OUT"], given) << "written before write() returned";
      }
    }
    if (c.failing == 0) {
      EXPECT_EQ(last, kOk);
      EXPECT_EQ(file.close(), kOk);
      EXPECT_EQ(fs.files["OUT"], given);
    } else {
      EXPECT_EQ(last, c.refusedByItsWrite ? kDiskFull : kOk) << "the write's own result";
      EXPECT_EQ(file.close(), kDiskFull);
      EXPECT_EQ(fs.files["OUT"], given.substr(0, kBlock * static_cast<std::size_t>(c.failing - 2)));
    }
    EXPECT_EQ(fs.log.back(), "close OUT");
  }
}

TEST_F(WriteBehindTest, AfterAHalfFullBlockShortOnesStillArriveInOrder) {
  const std::string bytes = stream(kBlock / 2 + 3 * 5);
  std::size_t at = 0;
  for (const std::size_t n : {kBlock / 2, std::size_t{5}, std::size_t{5}, std::size_t{5}}) {
    const std::span<char> lent = file_->lend();
    ASSERT_EQ(lent.size(), kBlock);
    std::memcpy(lent.data(), bytes.data() + at, n);
    ASSERT_EQ(file_->write(lent.data(), n), kOk);
    at += n;
  }
  ASSERT_EQ(file_->close(), kOk);
  EXPECT_EQ(written(), bytes);
  EXPECT_EQ(fs_.operations, 1 + 4 + 1) << "one write per block handed over, then the close";
}

}  // namespace
}  // namespace cardtag
