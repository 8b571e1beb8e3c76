// Windows' own file system, in a scratch directory.
#include "platform/windows/windows_files.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>

#include "platform/windows/windows_host.h"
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

// The highest letter from Z down to D with no drive, or 0 when all are taken. Bit 0 of the mask is
// A, so D is bit 3.
char missingDrive() {
  const DWORD drives = GetLogicalDrives();
  for (char d = 'Z'; d >= 'D'; --d) {
    if (((drives >> (d - 'A')) & 1u) == 0) return d;
  }
  return 0;
}

TEST_F(WindowsFilesTest, NamesAreReadInTheOemCodePage) {
  // Under another OEM code page the two bytes may be other characters, and the name expected below
  // would not hold.
  if (GetOEMCP() != 437) GTEST_SKIP() << "the console's code page is " << GetOEMCP();
  std::unique_ptr<OutputFile> out;
  ASSERT_EQ(fs_.openOutput(dos("\x81\x9a.LRN"), out), kOk);  // ü Ü in code page 437
  ASSERT_EQ(out->close(), kOk);
  // Looked up by its wide name, not through fs_, so a wrong conversion cannot cancel itself out.
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(box_.path("")) / L"\u00fc\u00dc.LRN"));
}

// The rest of the file rules are host_files_test.cc's.
TEST_F(WindowsFilesTest, ADriveThatDoesNotExistIsCode68) {
  const char drive = missingDrive();
  // With no letter free there is nothing to try, and the test fails here.
  ASSERT_NE(drive, 0);
  std::unique_ptr<InputFile> in;
  std::unique_ptr<OutputFile> out;
  // The drive is checked before anything is opened, so a name with a backslash after the colon and
  // one without give the same code.
  EXPECT_EQ(fs_.openOutput(std::string(1, drive) + ":\\OUT.LRN", out), kDeviceUnavailable);
  EXPECT_EQ(fs_.openInput(std::string(1, drive) + ":DECK", in), kDeviceUnavailable);
}

TEST(WindowsEnvironment, PathIsOnlyTheDosForm) {
  ASSERT_TRUE(SetEnvironmentVariableW(L"CARDTAG_TEST_VALUE", L"C:\\A;D:/b"));
  WindowsEnvironment environment;
  // The semicolon and both kinds of slash come back unchanged.
  EXPECT_EQ(environment.get("CARDTAG_TEST_VALUE"), "C:\\A;D:/b");
  EXPECT_EQ(environment.get("CARDTAG_TEST_NOT_SET"), "");
  EXPECT_EQ(environment.hostListSeparator(), 0);
}

}  // namespace
}  // namespace cardtag
