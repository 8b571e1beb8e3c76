/*
 * Checks the search in three parts: the candidate list built from a PATH value, the walk over that
 * list, and the screen message shown when it finds nothing. The list is compared as plain strings,
 * with no file system at all. The walk runs on a fake file system whose log shows which names were
 * opened and in what order, and the message is read back from a screen snapshot.
 */
#include "run/definitions_search.h"

#include <gtest/gtest.h>

#include "fakes/fake_host.h"
#include "hostparts/snapshot_display.h"

namespace cardtag {
namespace {

using Candidates = std::vector<std::string>;

TEST(DefinitionsCandidates, FromDosAndHostPathValues) {
  struct Case {
    std::string path;
    Candidates after;  // the candidates after "LEARN.FND"
    // With ':' the value "/usr/local/bin:/usr/bin" splits into two candidates; with 0 it stays one
    // entry, and so does "C:/tools" with its drive colon.
    char hostSeparator = ':';
  } cases[] = {
      {"", {}},
      {"C:\\TOOLS", {"C:\\TOOLS\\LEARN.FND"}},
      {"C:\\TOOLS\\", {"C:\\TOOLS\\LEARN.FND"}},
      {"C:", {"C:\\LEARN.FND"}},
      {";A", {"\\LEARN.FND", "A\\LEARN.FND"}},
      {"A;;B", {"A\\LEARN.FND", "\\LEARN.FND", "B\\LEARN.FND"}},
      {"A;", {"A\\LEARN.FND"}},
      {"A;\\", {"A\\LEARN.FND", "\\LEARN.FND"}},
      {" A ;a", {" A \\LEARN.FND", "a\\LEARN.FND"}},
      {"A;A", {"A\\LEARN.FND", "A\\LEARN.FND"}},
      {"/usr/local/bin:/usr/bin", {"/usr/local/bin\\LEARN.FND", "/usr/bin\\LEARN.FND"}},
      {"/opt/decks;/usr/share", {"/opt/decks\\LEARN.FND", "/usr/share\\LEARN.FND"}},
      {"C:\\A:B", {"C:\\A:B\\LEARN.FND"}},  // no "/": read as DOS writes it
      // A host whose PATH is only ever the DOS form.
      {"C:/tools", {"C:/tools\\LEARN.FND"}, 0},
      {"/usr/local/bin:/usr/bin", {"/usr/local/bin:/usr/bin\\LEARN.FND"}, 0},
      {"C:/a;D:/b", {"C:/a\\LEARN.FND", "D:/b\\LEARN.FND"}, 0},
  };
  for (const Case& c : cases) {
    Candidates expected{"LEARN.FND"};
    expected.insert(expected.end(), c.after.begin(), c.after.end());
    EXPECT_EQ(definitionsCandidates(c.path, c.hostSeparator), expected)
        << "PATH '" << c.path << "' separator " << int(c.hostSeparator);
  }
}

TEST(FindDefinitionsFile, FailedOpensMoveOnSilently) {
  FakeFileSystem fs;
  fs.openFailures["A\\LEARN.FND"] = kPathFileAccessError;
  fs.files["B\\LEARN.FND"] = "table";
  std::string found;
  std::unique_ptr<RandomFile> probe;
  PassedOver passedOver;
  ASSERT_TRUE(definitionsSearch(fs, "A;B;C", ':', found, probe, passedOver));
  EXPECT_EQ(found, "B\\LEARN.FND");
  ASSERT_NE(probe, nullptr);
  // What it hands on is the file found, open.
  char text[8];
  std::size_t got = 0;
  ASSERT_EQ(probe->readAt(0, text, sizeof text, got), kOk);
  EXPECT_EQ(std::string(text, got), "table");
  // One open per candidate, and none for C: the search stops at B and hands on the file of that
  // same open.
  EXPECT_EQ(fs.log, (std::vector<std::string>{"open raw LEARN.FND", "open raw A\\LEARN.FND",
                                              "open raw B\\LEARN.FND"}));

  // The current directory now has the file too, and it wins over B.
  fs.files["LEARN.FND"] = "here";
  ASSERT_TRUE(definitionsSearch(fs, "A;B", ':', found, probe, passedOver));
  EXPECT_EQ(found, "LEARN.FND");

  FakeFileSystem empty;
  EXPECT_FALSE(definitionsSearch(empty, "X;Y", ':', found, probe, passedOver));
  // The pointer still held the file of the search before, so null shows that a failed search
  // clears it.
  EXPECT_EQ(probe, nullptr);
}

TEST(ShowNotFoundMessage, FourLinesFromRowTen) {
  Screen s;
  showNotFoundMessage(s);
  // Nine empty rows put the first line in row 10. The blank third line counts as a row, so the
  // text ends in row 13 and the cursor stands in row 14.
  EXPECT_EQ(screenSnapshot(s), std::string(9, '\n') +
                                   "ERROR: Cannot find LEARN.FND\n"
                                   "       Must be in path or current directory\n\n"
                                   "       Program terminated\n");
  EXPECT_EQ(s.takePendingBells(), 1);
  EXPECT_EQ(s.cursorRow(), 14);
}

}  // namespace
}  // namespace cardtag
