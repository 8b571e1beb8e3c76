// Windows' own file system, in a scratch directory.
#include "host/windows/windows_files.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>

#include "host/windows/windows_host.h"
#include "host/windows/windows_open.h"
#include "host/windows/windows_text.h"
#include "sandbox.h"

namespace cardtag {
namespace {

class WindowsFilesTest : public ::testing::Test {
 protected:
  // The scratch directory with "\" separators, as a DOS name.
  std::string dos(const std::string& name) const {
    std::string path = box_.path(name);
    for (char& c : path) {
      if (c == '/') c = '\\';
    }
    return path;
  }
  e2e::Sandbox box_;
  WindowsFileSystem fs_;
};

char missingDrive() {
  const DWORD drives = GetLogicalDrives();
  for (char d = 'Z'; d >= 'D'; --d) {
    if (((drives >> (d - 'A')) & 1u) == 0) return d;
  }
  return 0;
}

TEST_F(WindowsFilesTest, NamesAreReadInTheOemCodePage) {
  if (GetOEMCP() != 437) GTEST_SKIP() << "the console's code page is " << GetOEMCP();
  std::unique_ptr<OutputFile> out;
  ASSERT_EQ(fs_.openOutput(dos("\x81\x9a.LRN"), out), kOk);  // ü Ü in code page 437
  ASSERT_EQ(out->close(), kOk);
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(box_.path("")) / L"\u00fc\u00dc.LRN"));
}

// The rest of the file rules are host_files_test.cc's.
TEST_F(WindowsFilesTest, ADriveThatDoesNotExistIsCode68) {
  const char drive = missingDrive();
  ASSERT_NE(drive, 0);
  std::unique_ptr<InputFile> in;
  std::unique_ptr<OutputFile> out;
  EXPECT_EQ(fs_.openOutput(std::string(1, drive) + ":\\OUT.LRN", out), kDeviceUnavailable);
  EXPECT_EQ(fs_.openInput(std::string(1, drive) + ":DECK", in), kDeviceUnavailable);
}

// No best fit: a character the code page has no byte for is "?", one per
// character, never a look-alike.
TEST(WindowsText, ConversionsToTheOemCodePageAreExactOrRefused) {
  if (GetOEMCP() != 437) GTEST_SKIP() << "the console's code page is " << GetOEMCP();
  struct Case {
    std::wstring wide;
    std::string oem;
  } cases[] = {
      {L"", ""},
      {L"DECK.DAT", "DECK.DAT"},
      {L"\u00fcber",
       "\x81"
       "ber"},
      {L"\u0142\u00f3d\u017a",
       "?\xa2"
       "d?"},
      {L"C:\\\u0141ukasz", "C:\\?ukasz"},
      {L"a\U0001F600b", "a?b"},
      {L"\u2588\u00e9", "\xdb\x82"},
  };
  for (const Case& c : cases) EXPECT_EQ(oemFromWide(c.wide), c.oem) << c.oem;
  for (int b = 0; b < 256; ++b) {
    const std::string byte(1, static_cast<char>(b));
    std::wstring wide;
    ASSERT_TRUE(wideFromOem(byte, wide)) << b;
    EXPECT_EQ(oemFromWide(wide), byte) << b;
  }
  EXPECT_EQ(utf8FromOem("\x81"
                        "BER.DCK"),
            "\u00fcBER.DCK");
}

TEST(WindowsEnvironment, PathEntriesWrappedInQuotesAreReadWithoutThem) {
  struct Case {
    std::string path, read;
  } cases[] = {
      {"\"C:\\Two Words\";D:\\X", "C:\\Two Words;D:\\X"},
      {";\"A\";", ";A;"},
      {"\"\"", ""},
      {"\"", "\""},
      {"A\"B\";\"C", "A\"B\";\"C"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(withoutQuotedEntries(c.path), c.read) << c.path;
  wchar_t saved[32768];
  const DWORD n = GetEnvironmentVariableW(L"PATH", saved, 32768);
  ASSERT_TRUE(SetEnvironmentVariableW(L"PATH", L"\"C:\\A B\";C:\\\u0141"));
  TypedNames typed;
  EXPECT_EQ(WindowsEnvironment(typed).get("PATH"), "C:\\A B;C:\\?");
  // The entry the code page cannot hold is remembered as it was written.
  EXPECT_EQ(typed.typedNameOf("C:\\?\\LEARN.FND"), "C:\\\u0141\\LEARN.FND");
  SetEnvironmentVariableW(L"PATH", n > 0 && n < 32768 ? saved : nullptr);
}

TEST(WindowsEnvironment, PathIsOnlyTheDosForm) {
  ASSERT_TRUE(SetEnvironmentVariableW(L"CARDTAG_TEST_VALUE", L"C:\\A;D:/b"));
  TypedNames typed;
  WindowsEnvironment environment(typed);
  EXPECT_EQ(environment.get("CARDTAG_TEST_VALUE"), "C:\\A;D:/b");
  EXPECT_EQ(environment.get("CARDTAG_TEST_NOT_SET"), "");
  EXPECT_EQ(environment.hostListSeparator(), 0);
}

// What each way of opening lets others do while it is open: the deck, read,
// is opened beside it for writing and can be deleted; the output is opened
// again (a second run, which then finds it locked) but cannot be deleted.
TEST_F(WindowsFilesTest, EachOpeningSharesWhatItSays) {
  struct Case {
    Opening held;
    Opening second;
    bool secondOpens;
    bool deletable;
  };
  const Case cases[] = {
      {Opening::readShared, Opening::writeOutput, true, true},
      {Opening::readShared, Opening::readShared, true, true},
      {Opening::writeOutput, Opening::writeOutput, true, false},
      {Opening::writeOutput, Opening::readShared, true, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string file = "F" + std::to_string(++n);
    box_.write(file, "bytes");
    const std::wstring name = wideFromUtf8(box_.path(file));
    SCOPED_TRACE("case " + std::to_string(n));
    OwnedHandle held = openFile(name, c.held);
    ASSERT_TRUE(held.valid());
    OwnedHandle second = openFile(name, c.second);
    EXPECT_EQ(second.valid(), c.secondOpens);
    second = OwnedHandle();
    EXPECT_EQ(DeleteFileW(name.c_str()) != 0, c.deletable);
    EXPECT_TRUE(held.close());
    EXPECT_FALSE(held.valid());
  }
}

}  // namespace
}  // namespace cardtag
