#include "host/posix/posix_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fiemap.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "base/dos_path.h"
#include "sandbox.h"
#include "test_support.h"

namespace cardtag {
namespace {

class PosixFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    box_.mkdir("Decks");
    box_.write("Decks/deck.dat", "CI 1\r\n");
  }
  e2e::Sandbox box_;
  const std::string dir_ = box_.path("").substr(0, box_.path("").size() - 1);
  PosixFileSystem fs_;
};

TEST(DosToHostPath, DrivesSeparatorsAndBadNames) {
  struct Case {
    std::string_view dos;
    Failure code;
    std::string_view host;
  } cases[] = {
      {"C:\\TOOLS\\LEARN.FND", kOk, "/TOOLS/LEARN.FND"},
      {"c:\\x", kOk, "/x"},
      {"C:DECK", kOk, "DECK"},
      {"C:", kOk, "."},
      {"\\LEARN.FND", kOk, "/LEARN.FND"},
      {"a/b\\c", kOk, "a/b/c"},
      {"D:\\X", kDeviceUnavailable, ""},
      {"1:X", kBadFileName, ""},
      {"", kBadFileName, ""},
      {"OUT*.LRN", kBadFileName, ""},
      {"A?B", kBadFileName, ""},
      {"A\tB", kBadFileName, ""},
      {"A|B", kBadFileName, ""},
      {"A\"B", kBadFileName, ""},
      {"A<B", kBadFileName, ""},
      {"A:B:C", kDeviceUnavailable, ""},
      {"AB:C", kBadFileName, ""},
  };
  for (const Case& c : cases) {
    std::string host;
    EXPECT_EQ(dosToHostPath(c.dos, host), c.code) << c.dos;
    if (c.code == kOk) {
      EXPECT_EQ(host, c.host) << c.dos;
    }
  }
}

// The rest of the file rules are host_files_test.cc's.
TEST_F(PosixFilesTest, DriveCIsTheRootOfThisHost) {
  std::unique_ptr<InputFile> in;
  ASSERT_EQ(fs_.openInput("C:" + dir_ + "\\DECKS\\DECK.DAT", in), kOk);
  char buf[16];
  const ReadResult read = in->read(buf, sizeof buf);
  ASSERT_EQ(read.failure, kOk);
  EXPECT_EQ(std::string(buf, read.got), "CI 1\r\n");
  std::unique_ptr<OutputFile> out;
  EXPECT_EQ(fs_.openOutput("Z:\\OUT.LRN", out), kDeviceUnavailable);
}

// The output keeps its bytes until it is emptied, and is known by what is
// open: a link to the deck has the deck's identity, a copy has its own.
TEST_F(PosixFilesTest, OutputOpensIntactAndIsKnownByTheOpenFile) {
  ASSERT_EQ(symlink("deck.dat", (dir_ + "/Decks/SOFT.LRN").c_str()), 0);
  ASSERT_EQ(link((dir_ + "/Decks/deck.dat").c_str(), (dir_ + "/Decks/HARD.LRN").c_str()), 0);
  box_.write("Decks/COPY.LRN", "CI 1\r\n");
  std::unique_ptr<InputFile> in;
  ASSERT_EQ(fs_.openInput(dir_ + "/Decks/deck.dat", in), kOk);
  FileId deck, other;
  ASSERT_EQ(in->id(deck), kOk);
  for (const char* name : {"SOFT.LRN", "HARD.LRN", "COPY.LRN"}) {
    std::unique_ptr<OutputFile> out;
    ASSERT_EQ(fs_.openOutput(dir_ + "/Decks/" + name, out), kOk) << name;
    ASSERT_EQ(out->id(other), kOk);
    EXPECT_EQ(other == deck, std::string(name) != "COPY.LRN") << name;
    ASSERT_EQ(out->close(), kOk);
  }
  EXPECT_EQ(box_.read("Decks/deck.dat"), "CI 1\r\n");

  std::unique_ptr<OutputFile> out;
  ASSERT_EQ(fs_.openOutput(dir_ + "/Decks/COPY.LRN", out), kOk);
  std::uint64_t emptied = 0;
  ASSERT_EQ(out->empty(emptied), kOk);
  EXPECT_EQ(emptied, 6u) << "the copy of the deck";
  ASSERT_EQ(out->write("ab", 2), kOk);
  ASSERT_EQ(out->close(), kOk);
  EXPECT_EQ(box_.read("Decks/COPY.LRN"), "ab");
}

TEST_F(PosixFilesTest, TheLockIsExclusiveUntilTheClose) {
  std::unique_ptr<OutputFile> first, second, third;
  ASSERT_EQ(fs_.openOutput(dir_ + "/OUT.LRN", first), kOk);
  ASSERT_EQ(fs_.openOutput(dir_ + "/OUT.LRN", second), kOk);
  HostNote note = HostNote::none;
  ASSERT_EQ(first->lock(note), kOk);
  EXPECT_EQ(second->lock(note), kPermissionDenied);
  ASSERT_EQ(first->close(), kOk);
  EXPECT_EQ(second->lock(note), kOk);
  EXPECT_EQ(note, HostNote::none);
  // Nothing on disk to empty in a device.
  ASSERT_EQ(fs_.openOutput("/dev/null", third), kOk);
  std::uint64_t emptied = 1;
  EXPECT_EQ(third->empty(emptied), kOk);
  EXPECT_EQ(emptied, 0u);
}

// A pipe without a writer neither holds up the open nor reads as the end.
TEST_F(PosixFilesTest, APipeIsOpenedAndReadWithoutWaiting) {
  const std::string fifo = dir_ + "/PIPE";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::unique_ptr<InputFile> in;
  ASSERT_EQ(fs_.openInput(fifo, in), kOk);
  char buf[8];
  ReadResult read = in->read(buf, sizeof buf);
  EXPECT_TRUE(read.noDataYet);
  EXPECT_EQ(read.got, 0u);
  EXPECT_EQ(in->waitForData(10), kOk);
  EXPECT_TRUE(in->read(buf, sizeof buf).noDataYet);
  const int writer = open(fifo.c_str(), O_WRONLY);
  ASSERT_GE(writer, 0);
  ASSERT_EQ(write(writer, "ab", 2), 2);
  EXPECT_EQ(in->waitForData(1000), kOk);
  read = in->read(buf, sizeof buf);
  ASSERT_FALSE(read.noDataYet);
  ASSERT_EQ(read.failure, kOk);
  EXPECT_EQ(std::string(buf, read.got), "ab");
  EXPECT_TRUE(in->read(buf, sizeof buf).noDataYet);
  close(writer);
  EXPECT_EQ(in->waitForData(1000), kOk);
  read = in->read(buf, sizeof buf);
  ASSERT_FALSE(read.noDataYet);
  ASSERT_EQ(read.failure, kOk);
  EXPECT_EQ(read.got, 0u) << "the writer's close is the end";
}

TEST_F(PosixFilesTest, TheFirstMatchInByteOrderWinsWhenTheSpellingIsNotThere) {
  box_.write("Decks/b.txt", "lower");
  box_.write("Decks/B.txt", "upper");
  std::string path;
  ASSERT_EQ(resolveDosName(dir_ + "/DECKS/b.TXT", path, FileOp::openRead), kOk);
  EXPECT_EQ(path, dir_ + "/Decks/B.txt");
  ASSERT_EQ(resolveDosName(dir_ + "/Decks/b.txt", path, FileOp::openRead), kOk);
  EXPECT_EQ(path, dir_ + "/Decks/b.txt") << "the exact spelling comes first";
}

mode_t modeOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  return st.st_mode;
}

// Every name in the folder and those below it, as paths from it.
std::vector<std::string> allNames(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::recursive_directory_iterator(folder))
    names.push_back(e.path().string().substr(folder.size() + 1));
  std::sort(names.begin(), names.end());
  return names;
}

// A replaced file keeps the permissions of the file it replaces, whatever
// the mask; a new one gets rw-r--r-- less the mask, as from the shell.
TEST_F(PosixFilesTest, AReplacedFileKeepsItsModeAndANewOneTakesTheMask) {
  struct Case {
    int before;  // the file's mode, or -1 for none
    mode_t mask;
    mode_t after;
  } cases[] = {
      {-1, 022, 0644}, {-1, 077, 0600}, {-1, 0, 0644},
      {0600, 022, 0600}, {0664, 077, 0664}, {0751, 022, 0751},
  };
  for (const Case& c : cases) {
    const std::string label = std::to_string(c.before) + " mask " + std::to_string(c.mask);
    const std::string path = dir_ + "/Decks/T.FND";
    std::filesystem::remove(path);
    if (c.before >= 0) {
      box_.write("Decks/T.FND", "old");
      ASSERT_EQ(::chmod(path.c_str(), static_cast<mode_t>(c.before)), 0);
    }
    const mode_t mask = umask(c.mask);
    const Failure f = replaceWith(fs_, dir_ + "/DECKS\\T.FND", "abc");
    umask(mask);
    ASSERT_EQ(f, kOk) << label;
    EXPECT_EQ(modeOf(path) & 07777, c.after) << label;
    EXPECT_EQ(box_.read("Decks/T.FND"), "abc") << label;
  }
}

// A symbolic link named as the file has its target replaced, wherever it
// is and however many links lead there, and stays the link it was; a link
// to nothing, a folder, or a file that is no regular file, is refused,
// and nothing is made anywhere.
TEST_F(PosixFilesTest, ALinkHasItsTargetReplacedAndALinkToNothingIsRefused) {
  box_.mkdir("tables");
  box_.write("tables/real.fnd", "old");
  ASSERT_EQ(::mkfifo((dir_ + "/tables/fifo").c_str(), 0600), 0);
  struct Link {
    const char* name;
    std::string target;
  } links[] = {
      {"near", "tables/real.fnd"},
      {"far", dir_ + "/tables/real.fnd"},
      {"chain", "near"},
      {"tables/back", "../near"},
      {"dangling", "tables/nothere.fnd"},
      {"folder", "tables"},
      {"pipe", "tables/fifo"},
  };
  for (const Link& link : links)
    ASSERT_EQ(::symlink(link.target.c_str(), (dir_ + "/" + link.name).c_str()), 0) << link.name;
  const std::vector<std::string> before = allNames(dir_);
  struct Case {
    const char* name;
    Failure code;
    HostReason reason;
  } cases[] = {
      {"NEAR", kOk, HostReason::none},
      {"far", kOk, HostReason::none},
      {"chain", kOk, HostReason::none},
      {"TABLES\\BACK", kOk, HostReason::none},
      {"dangling", kPathNotFound, HostReason::danglingLink},
      {"folder", kPathFileAccessError, HostReason::isDirectory},
      {"pipe", kPathFileAccessError, HostReason::notRegularFile},
      {"tables/fifo", kPathFileAccessError, HostReason::notRegularFile},
  };
  for (const Case& c : cases) {
    const std::string bytes = std::string("new by ") + c.name;
    const Failure f = replaceWith(fs_, dir_ + "/" + c.name, bytes);
    EXPECT_EQ(f, c.code) << c.name;
    EXPECT_EQ(f.reason(), c.reason) << c.name;
    if (c.code == kOk) {
      EXPECT_EQ(box_.read("tables/real.fnd"), bytes) << c.name;
    }
    EXPECT_EQ(allNames(dir_), before) << c.name;
  }
  for (const Link& link : links) {
    EXPECT_TRUE(S_ISLNK(modeOf(dir_ + "/" + link.name))) << link.name;
    EXPECT_EQ(std::filesystem::read_symlink(dir_ + "/" + link.name).string(), link.target);
  }
}

// The stop signals are the program's only while a replacement is open:
// before and after, each has the action it had (a default one ends the
// process; an ignored one stays ignored).
TEST_F(PosixFilesTest, TheStopSignalsAreTakenOnlyWhileAReplacementIsOpen) {
  const auto actionOf = [](int signal) {
    struct sigaction now {};
    sigaction(signal, nullptr, &now);
    return now.sa_handler;
  };
  struct sigaction term {}, hup {};
  sigaction(SIGTERM, nullptr, &term);
  sigaction(SIGHUP, nullptr, &hup);
  ::signal(SIGTERM, SIG_DFL);
  ::signal(SIGHUP, SIG_IGN);
  {
    std::unique_ptr<ReplacingFile> file;
    ASSERT_EQ(fs_.openReplacement(dir_ + "/T.FND", file), kOk);
    EXPECT_NE(actionOf(SIGTERM), SIG_DFL);
    EXPECT_NE(actionOf(SIGTERM), SIG_IGN);
    EXPECT_EQ(actionOf(SIGHUP), SIG_IGN);
  }
  EXPECT_EQ(actionOf(SIGTERM), SIG_DFL);
  EXPECT_EQ(actionOf(SIGHUP), SIG_IGN);
  sigaction(SIGTERM, &term, nullptr);
  sigaction(SIGHUP, &hup, nullptr);
}

// A stop that comes while a replacement is being written ends its next
// write and its commit, and the file beside goes with it; the old file
// stays.  In a process of its own: a stop stays pending for the rest of
// the process.
TEST_F(PosixFilesTest, AStopEndsTheWritingOfAReplacementAndItsFileGoes) {
  box_.write("Decks/T.FND", "old");
  EXPECT_EXIT(
      {
        bool right = true;
        {
          std::unique_ptr<ReplacingFile> file;
          right = fs_.openReplacement(dir_ + "/Decks/T.FND", file) == kOk &&
                  file->write("new", 3) == kOk;
          raise(SIGTERM);
          right = right && file->write("more", 4) == kBreakPending &&
                  file->commit() == kBreakPending;
        }
        std::exit(right ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(box_.read("Decks/T.FND"), "old");
  EXPECT_EQ(allNames(dir_ + "/Decks"), (std::vector<std::string>{"T.FND", "deck.dat"}));
}

TEST_F(PosixFilesTest, AFileThatMayNotBeReadIsCode75) {
  if (geteuid() == 0) GTEST_SKIP() << "root reads every file";
  std::unique_ptr<InputFile> in;
  box_.write("locked", "x");
  chmod((dir_ + "/locked").c_str(), 0);
  EXPECT_EQ(fs_.openInput(dir_ + "/locked", in), kPathFileAccessError);
}

// Whether some of the file's bytes still wait for the file system to give
// them blocks (ext4's delayed allocation), as FIEMAP tells it.
bool waitsForBlocks(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  constexpr std::uint32_t kExtents = 64;
  std::vector<std::uint64_t> storage((sizeof(fiemap) + kExtents * sizeof(fiemap_extent)) / 8 + 1);
  auto* map = reinterpret_cast<fiemap*>(storage.data());
  map->fm_length = FIEMAP_MAX_OFFSET;
  map->fm_extent_count = kExtents;
  const bool mapped = ioctl(fd, FS_IOC_FIEMAP, map) == 0;
  close(fd);
  for (std::uint32_t i = 0; mapped && i < map->fm_mapped_extents; ++i) {
    if (map->fm_extents[i].fe_flags & FIEMAP_EXTENT_DELALLOC) return true;
  }
  return false;
}

// ext4 marks a file cut to length 0 for a write-back at the next close,
// which then waits until all written since the cut has its blocks: the
// output's last close, at a stop, would wait for that.  So the emptied
// output is closed once at once, while there is nothing to write back,
// and after its last close what was written still waits for its blocks.
// A sync elsewhere on the machine gives them blocks too, so it is tried
// three times.
TEST_F(PosixFilesTest, TheLastCloseOfAnEmptiedOutputWritesNothingBack) {
  struct statfs fs;
  ASSERT_EQ(statfs(dir_.c_str(), &fs), 0);
  if (fs.f_type != 0xEF53) GTEST_SKIP() << "the test folder " << dir_ << " is not on ext4";
  const std::string path = dir_ + "/OUT.LRN";
  const std::string bytes(8 << 20, 'n');
  // A new file, never cut, shows whether blocks are given as bytes are written.
  box_.write("NEW", bytes);
  if (!waitsForBlocks(dir_ + "/NEW"))
    GTEST_SKIP() << "the test folder's file system gives blocks as they are written";
  bool waits = false;
  for (int attempt = 0; attempt < 3 && !waits; ++attempt) {
    box_.write("OUT.LRN", std::string(8 << 20, 'o'));
    std::unique_ptr<OutputFile> out;
    ASSERT_EQ(fs_.openOutput(path, out), kOk);
    std::uint64_t emptied = 0;
    ASSERT_EQ(out->empty(emptied), kOk);
    EXPECT_EQ(emptied, bytes.size());
    ASSERT_EQ(out->write(bytes.data(), bytes.size()), kOk);
    ASSERT_EQ(out->close(), kOk);
    waits = waitsForBlocks(path);
  }
  EXPECT_TRUE(waits) << "the last close waited for the blocks of all written since the cut";
  EXPECT_EQ(box_.read("OUT.LRN"), bytes);
}

TEST(PosixOutputFile, AFullDiskIsCode61) {
  PosixFileSystem fs;
  std::unique_ptr<OutputFile> out;
  ASSERT_EQ(fs.openOutput("/dev/full", out), kOk);
  // The bytes go out from the writer thread: the refusal comes at the close.
  EXPECT_EQ(out->write("abc", 3), kOk);
  EXPECT_EQ(out->close(), kDiskFull);
}

}  // namespace
}  // namespace cardtag
