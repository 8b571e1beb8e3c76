// End-to-end under Wine: what only the Windows build does, with the names
// as Windows writes them.  Wine's Z: is this host's root, so a sandbox
// /tmp/x is Z:\tmp\x; its C: is the prefix's drive_c.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <thread>

#include "cardtable/definitions_file.h"
#include "e2e_support.h"

namespace cardtag::e2e {
namespace {

// Made when first asked: the small table is another file's constant.
std::string tagged() { return lrnLine("CI 1", smallTableTag("CI")); }

class Windows : public ::testing::Test {
 protected:
  void SetUp() override {
    box_.write("learn.fnd", definitionsFileFor(kSmallTableNames));
    box_.write("Deck.Dat", "CI 1\r\n");
  }
  Sandbox box_;
};

TEST_F(Windows, DriveLettersAndNamesOfAnyCase) {
  // The output name is at most 12 characters: Z:NAME is NAME in Z:'s
  // current directory, which is the sandbox.
  const Result z = runCardtag(box_, {windowsName(box_.path("DECK.DAT")), "z:out"});
  EXPECT_EQ(z.status, 0) << z.screen;
  EXPECT_EQ(box_.read("OUT.LRN"), tagged());

  const Result missing = runCardtag(box_, {"Q:\\DECK", "out"});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.screen,
            failureReportShown(68, 2));
}

TEST_F(Windows, TheSameFileUnderAnotherSpellingIsNeverEmptied) {
  box_.write("deck.lrn", "CI 1\r\n");
  std::filesystem::create_hard_link(box_.path("deck.lrn"), box_.path("LINK.LRN"));
  for (const std::string output : {".\\DECK.LRN", "Z:Deck", "link"}) {
    const Result r = runCardtag(box_, {"deck.lrn", output});
    EXPECT_EQ(r.status, 2) << output;
    EXPECT_EQ(r.screen, std::string(9, '\n') + "Input file can not equal output file\n") << output;
    EXPECT_EQ(box_.read("deck.lrn"), "CI 1\r\n") << output;
  }
}

TEST_F(Windows, DefinitionsFileAlongASemicolonPathOnBothDrives) {
  const std::string table = box_.read("learn.fnd");
  std::filesystem::remove(box_.path("learn.fnd"));
  box_.mkdir("first");
  box_.mkdir("first/LEARN.FND");  // a directory of that name is passed over
  box_.mkdir("second");
  box_.write("second/Learn.Fnd", table);
  // C: is the prefix's own drive: a directory there named as the sandbox.
  const std::string dirName = std::filesystem::path(box_.path("")).parent_path().filename();
  const std::filesystem::path onC = std::filesystem::path(CARDTAG_WINEPREFIX) / "drive_c" / dirName;
  std::filesystem::create_directories(onC);
  std::ofstream(onC / "LEARN.FND", std::ios::binary) << table;
  const std::string cName = "C:\\" + dirName;
  for (const std::string& path :
       {windowsName(box_.path("first")) + ";" + windowsName(box_.path("second")),
        windowsName(box_.path("first")) + ";" + cName}) {
    const Result r = runCardtag(box_, {"deck.dat", "out"}, {{{"PATH", path}}});
    EXPECT_EQ(r.status, 0) << path << "\n" << r.screen;
    EXPECT_EQ(box_.read("OUT.LRN"), tagged()) << path;
  }
  std::filesystem::remove_all(onC);

  // This host's own form of list is no list on Windows.
  const Result none = runCardtag(box_, {"deck.dat", "out"},
                                 {{{"PATH", box_.path("first") + ":" + box_.path("second")}}});
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(none.screen, std::string(9, '\n') +
                             "ERROR: Cannot find LEARN.FND\n"
                             "       Must be in path or current directory\n\n"
                             "       Program terminated\n");
}

// Two runs on one output: the second finds the first's lock (LockFileEx)
// and is refused with code 70 while the first goes on to a whole output.
TEST_F(Windows, ASecondRunOnTheSameOutputFailsWithCode70) {
  constexpr int kLines = 3'000'000;
  {
    std::ofstream deck(box_.path("big"), std::ios::binary);
    for (int i = 0; i < kLines; ++i) deck << "CI " << i << "\r\n";
  }
  Running first = startCardtag(box_, {"big", "out"});
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  std::error_code error;
  while (std::chrono::steady_clock::now() < deadline &&
         (std::filesystem::file_size(box_.path("OUT.LRN"), error) == 0 || error)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  const Result second = runCardtag(box_, {"Deck.Dat", "out"});
  const Result r = finish(first);
  EXPECT_EQ(second.status, 1);
  EXPECT_EQ(second.screen,
            failureReportShown(70, 2));
  EXPECT_EQ(r.status, 0) << r.screen;
  const std::string out = box_.read("OUT.LRN");
  ASSERT_EQ(out.size(), kLines * 100u);
  EXPECT_EQ(out.substr(out.size() - 100), lrnLine("CI 2999999", tagged().substr(80, 18)));
}

// Wine hands the program this host's UTF-8 (in a UTF-8 locale) as wide
// text; the program reads it in code page 437, one byte a letter, and names
// the files in it.
TEST_F(Windows, NamesAreReadInTheConsolesCodePage) {
  box_.write("\u00fcber.dck", "CI 1\r\n");
  const Options utf8{{{"LANG", "C.UTF-8"}}};
  const Result r = runCardtag(box_, {"\u00fcber.dck", "\u00fcber"}, utf8);
  EXPECT_EQ(r.status, 0) << r.screen;
  EXPECT_EQ(box_.read("\u00fcBER.LRN"), tagged()) << "a to z raised, the rest kept";

  // Ten letters and ".LRN" are too long, whatever their bytes in UTF-8.
  const Result refused = runCardtag(box_, {"\u00fcber.dck", "\u00fcberl\u00e4nge1"}, utf8);
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(refused.screen, std::string(9, '\n') + "Invalid file name: \u00fcBERL\u00e4NGE1.LRN\n");
}

TEST_F(Windows, TheSnapshotIsUtf8GlyphsWithLineFeedsOnly) {
  box_.write("deck", std::string("ZZ \x01\x1b[2J\xdb\r\n", 11));
  const Result r = runCardtag(box_, {"deck", "out"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.screen,
            "\nLINE:      1  CARD: ZZ   ERRS:      0\n\n\n"
            "Warning No match:      1  Card: ZZ \u263a\u2190[2J\u2588          ...\n");
}

// Every file in the sandbox, folders included, by its path there.
std::set<std::string> filesIn(const Sandbox& box) {
  std::set<std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(box.path("")))
    files.insert(entry.path().lexically_relative(box.path("")).string());
  return files;
}

const Options kUtf8{{{"LANG", "C.UTF-8"}}};

// Code page 437 has no ł, ź or Ł: a best fit would make them l, z and L and
// open the decoys.  The name is refused before anything is created, and
// standard error shows it as typed, with the reason and the code page.
TEST_F(Windows, ACharacterTheCodePageCannotHoldIsABadFileNameAndNoDecoyIsRead) {
  box_.write("l\u00f3dz.dck", "CI 1\r\n");
  box_.write("LX.LRN", "decoy\r\n");
  box_.mkdir("Lukasz");
  box_.write("Lukasz/deck.dat", "CI 1\r\n");
  struct Case {
    std::vector<std::string> args;
    std::string named;  // on standard error: as typed
  } cases[] = {
      {{"\u0142\u00f3d\u017a.dck", "out"}, "\u0142\u00f3d\u017a.dck"},
      {{"\u043a\u043e\u043b\u043e\u0434\u0430.dck", "kol"},
       "\u043a\u043e\u043b\u043e\u0434\u0430.dck"},
      {{"\u5361.dck", "out"}, "\u5361.dck"},
      {{"deck.dat", "\u0142x"}, "\u0142x.LRN"},
      {{windowsName(box_.path("\u0141ukasz/deck.dat")), "out"},
       windowsName(box_.path("\u0141ukasz/deck.dat"))},
      // Outside the 16 bits of one UTF-16 unit: still one character.
      {{"deck.dat", "\U0001F600"}, "\U0001F600.LRN"},
      {{"\U0001F0CF.dck", "out"}, "\U0001F0CF.dck"},
  };
  const std::set<std::string> before = filesIn(box_);
  for (const Case& c : cases) {
    const Result r = runCardtag(box_, c.args, kUtf8);
    EXPECT_EQ(r.status, 1) << c.named;
    EXPECT_EQ(r.errors,
              "cardtag: " + c.named + ": holds characters that code page 437 cannot hold\n");
    EXPECT_EQ(r.screen, failureReportShown(64, 2)) << c.named;
    EXPECT_EQ(filesIn(box_), before) << c.named;
    EXPECT_EQ(box_.read("LX.LRN"), "decoy\r\n");
  }
  // A "?" typed as such is a wildcard, no character of the code page's.
  const Result typed = runCardtag(box_, {"?x.dck", "out"}, kUtf8);
  EXPECT_EQ(typed.errors, "cardtag: ?x.dck: not a valid file name\n");
}

// cmd finds programs along a PATH entry in double quotes, and so does
// cardtag; an entry that the code page cannot hold is passed over, not read
// as the folder of its best fit, and the not-found line names it.
TEST_F(Windows, PathEntriesInQuotesAndEntriesTheCodePageCannotHold) {
  const std::string table = box_.read("learn.fnd");
  std::filesystem::remove(box_.path("learn.fnd"));
  box_.mkdir("two words");
  box_.write("two words/LEARN.FND", table);
  box_.mkdir("Lukasz");
  box_.write("Lukasz/LEARN.FND",
             definitionsFileFor({"*", "ASCII_LINE", "BLANK_LINE", "CI", "CI", "ER"}));
  const std::string quoted = "\"" + windowsName(box_.path("two words")) + "\"";
  const std::string unheld = windowsName(box_.path("\u0141ukasz"));
  struct Case {
    std::string path;
    int status;
  } cases[] = {{quoted, 0}, {unheld, 1}, {unheld + ";" + quoted, 0}};
  for (const Case& c : cases) {
    Options options = kUtf8;
    options.env["PATH"] = c.path;
    const Result r = runCardtag(box_, {"deck.dat", "out"}, options);
    EXPECT_EQ(r.status, c.status) << c.path << "\n" << r.screen;
    if (c.status == 0) {
      EXPECT_EQ(box_.read("OUT.LRN"), tagged()) << c.path;
    } else {
      EXPECT_EQ(r.errors.rfind("cardtag: LEARN.FND not found in the current directory or PATH", 0),
                0u)
          << r.errors;
      // Named as typed, with why it was passed over; then the note for
      // the output the case before converted, emptied for nothing.
      const std::string passed =
          "; " + unheld + "\\LEARN.FND: holds characters that code page 437 cannot hold\n" +
          "cardtag: note: OUT.LRN held 100 bytes before this run and is now empty\n";
      EXPECT_TRUE(r.errors.ends_with(passed)) << r.errors;
    }
  }
}

// The words come from the raw command tail as cmd passes it on (through a
// .bat file, as Wine's own start rebuilds the tail from its arguments):
// split at spaces outside double quotes, the quotes removed; a tab does not
// separate.
TEST_F(Windows, TheCommandLineIsTheRawTailSplitAtSpacesOutsideQuotes) {
  struct Case {
    std::string tail;
    int status;
    std::string errors;
    std::string made;  // the output file it writes, when status is 0
  } cases[] = {
      {"deck.dat out", 0, "", "OUT.LRN"},
      {"  deck.dat   out  ", 0, "", "OUT.LRN"},
      {"deck.dat\tout", 2,
       "cardtag: two words expected, the input deck and the output file (see cardtag --help)\n",
       ""},
      {"\"deck.dat\" out", 0, "", "OUT.LRN"},
      {"\"my deck.dat\" \"my out\"", 0, "", "MY OUT.LRN"},
      {"my\" deck.dat\" my\" out", 0, "", "MY OUT.LRN"},
      {"\"a b\\deck.dat\" \"a b\\o\"", 0, "", "a b/O.LRN"},
      {"\"deck.dat out\"", 2,
       "cardtag: two words expected, the input deck and the output file (see cardtag --help)\n",
       ""},
  };
  box_.write("my deck.dat", "CI 1\r\n");
  box_.mkdir("a b");
  box_.write("a b/deck.dat", "CI 1\r\n");
  Options options;
  options.binary = "cmd";
  for (const Case& c : cases) {
    box_.write("run.bat", "@" + windowsName(CARDTAG_BINARY) + " " + c.tail + "\r\n");
    const Result r = runCardtag(box_, {"/c", "run.bat"}, options);
    EXPECT_EQ(r.status, c.status) << c.tail << "\n" << r.screen;
    EXPECT_EQ(r.errors, c.errors) << c.tail;
    if (c.status == 0) {
      EXPECT_EQ(box_.read(c.made), tagged()) << c.tail;
      std::filesystem::remove(box_.path(c.made));
    }
    EXPECT_FALSE(box_.exists("OUT.LRN")) << c.tail;
  }
}

// "/?" is help as cmd passes it on, in quotes too: the quotes are the word
// rule's, not the name's.
TEST_F(Windows, SlashQuestionMarkFromCmdIsHelp) {
  Options options;
  options.binary = "cmd";
  for (const std::string tail : {"/?", "\"/?\"", " /? "}) {
    box_.write("run.bat", "@" + windowsName(CARDTAG_BINARY) + " " + tail + "\r\n");
    const Result r = runCardtag(box_, {"/c", "run.bat"}, options);
    EXPECT_EQ(r.status, 0) << tail;
    EXPECT_EQ(r.screen.rfind("usage: cardtag DECK OUT", 0), 0u) << tail << "\n" << r.screen;
  }
}

// Names on standard error are UTF-8 text like the cards beside them, and
// the lines of both programs end in LF alone.
// A file that did not open is named as its folder spells it; a file that
// is not there as typed.
TEST_F(Windows, AFileThatDidNotOpenIsNamedAsOnDisk) {
  box_.mkdir("Dir.Lrn");
  box_.mkdir("Sub");
  struct Case {
    std::vector<std::string> args;
    std::string named;  // the start of the line, up to the reason
  } cases[] = {
      {{"deck.dat", "dir"}, "cardtag: Dir.Lrn: "},
      {{"sub", "out"}, "cardtag: Sub: "},
      {{"NoDeck", "out"}, "cardtag: NoDeck: "},
  };
  for (const Case& c : cases) {
    const Result r = runCardtag(box_, c.args);
    EXPECT_EQ(r.status, 1) << c.named << "\n" << r.screen;
    EXPECT_EQ(r.errors.rfind(c.named, 0), 0u) << r.errors;
  }
}

TEST_F(Windows, StandardErrorIsUtf8WithLineFeedsInBothPrograms) {
  box_.write("\u00fcber.dck", "ZZ \xdb\x81\r\n");
  const Result r = runCardtag(box_, {"\u00fcber.dck", "out"}, kUtf8);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.errors,
            noMatchLine("\u00fcber.dck", 1, "ZZ \xdb\x81") + "\n" +
                closingCount("\u00fcber.dck", 1, 1) + "\n");

  Options table = kUtf8;
  table.binary = CARDTAG_TABLE_BINARY;
  const Result missing = runCardtag(box_, {"list", "n\u00f6ne.fnd"}, table);
  EXPECT_EQ(missing.status, 2);
  EXPECT_EQ(missing.errors.rfind("cardtag-table: n\u00f6ne.fnd: ", 0), 0u) << missing.errors;
  EXPECT_EQ(missing.errors.find('\r'), std::string::npos) << missing.errors;
  EXPECT_EQ(missing.errors.back(), '\n');
  const Result explained = runCardtag(box_, {"explain", "learn.fnd", "\u00fcber.dck"}, table);
  EXPECT_EQ(explained.status, 0) << explained.errors;
  EXPECT_NE(explained.screen.find("| ZZ \u2588\u00fc\n"), std::string::npos) << explained.screen;
}

// The console, as Wine gives it in a terminal: cardtag and cardtag-table
// inside tmux, started by cmd.exe unless the case says otherwise.
class WindowsConsole : public Windows, protected TmuxServer {
 protected:
  void SetUp() override {
    Windows::SetUp();
    if (!openServer("cardtag-wine")) GTEST_SKIP() << "tmux is not installed";
  }
  void TearDown() override { closeServer(); }
  // `program` is cardtag's or the table tool's path; by cmd.exe, or alone
  // in a console of its own.  The exit status goes to the file "status".
  void start(const std::string& size, const std::string& program, const std::string& args,
             bool byCmd = true) {
    const std::string wine = "env -i TERM=xterm LANG=C.UTF-8 WINEPREFIX='" CARDTAG_WINEPREFIX
                             "' WINEDEBUG=-all " CARDTAG_WINE;
    const std::string run =
        byCmd ? wine + " cmd /c '" + windowsName(program) + "'" : wine + " '" + program + "'";
    box_.write("run.sh", "trap : INT\ncd '" + box_.path("") + "'\necho starting\n" + run + " " +
                             args + "\necho $? > status\nsleep 600\n");
    startWindow(size, "sh '" + box_.path("run.sh") + "'");
  }
  bool shows(const std::string& text) { return pane().find(text) != std::string::npos; }
  bool ended() { return !box_.read("status").empty(); }
  void stop() {
    closeWindow();
    std::filesystem::remove(box_.path("status"));
  }
};

// A console gets wide characters on every path, so it shows the glyphs the
// live screen shows, not UTF-8 bytes read in its code page.
TEST_F(WindowsConsole, EveryTextOnTheConsoleShowsItsGlyphs) {
  box_.write("deck", "ZZ \xdb\xb0\x01 caf\x82\r\n");
  const std::string card = "ZZ \u2588\u2591\u263a caf\u00e9";
  struct Case {
    std::string label, size, program, args, shown;
  } cases[] = {
      {"the snapshot on a small console", "60x15", CARDTAG_BINARY, "deck out",
       "Warning No match:      1  Card: " + card},
      {"standard error with the screen in a file", "80x25", CARDTAG_BINARY, "deck out > screen",
       noMatchLine("deck", 1, "ZZ \xdb\xb0\x01 caf\x82")},
      {"the table tool's report", "80x25", CARDTAG_TABLE_BINARY, "explain learn.fnd deck", card},
      {"the usage", "80x25", CARDTAG_BINARY, "--help", "usage: cardtag DECK OUT"},
  };
  for (const Case& c : cases) {
    start(c.size, c.program, c.args);
    ASSERT_TRUE(waitFor([&] { return ended(); })) << c.label << "\n" << pane();
    EXPECT_TRUE(shows(c.shown)) << c.label << "\n" << pane();
    EXPECT_FALSE(shows("\u0393\u00fb")) << c.label << "\n" << pane();
    stop();
  }
}

// A deck typed at the console: the keys do not land on the live screen,
// and Ctrl-C stops the run while it waits for the next line.
TEST_F(WindowsConsole, ADeckTypedAtTheConsoleIsNotShownAndCtrlCStopsItsWait) {
  start("80x25", CARDTAG_BINARY, "'conin$' out", false);
  // Wine's console clears the window as it starts, and takes the terminal
  // from its line mode a moment later; keys typed before that are the
  // terminal's to echo and drop.  The first line shows the deck is open.
  ASSERT_TRUE(waitFor([&] { return shows("starting"); })) << pane();
  ASSERT_TRUE(waitFor([&] { return !shows("starting"); })) << pane();
  ASSERT_TRUE(waitFor([&] { return !inLineMode(); }))
      << "the console never took the terminal from its line mode\n"
      << pane();
  tmux("send-keys -t run 'CI 1' Enter");
  ASSERT_TRUE(waitFor([&] { return shows("LINE:      1  CARD: CI"); })) << pane();
  tmux("send-keys -t run 'CI hello' Enter 'CI half'");
  ASSERT_TRUE(waitFor([&] { return shows("LINE:      2"); })) << pane();
  // The console has taken every key typed, and the window shows all it
  // drew.
  ASSERT_TRUE(waitFor([&] {
    const Queues held = queues();
    return held.typed == 0 && held.unshown == 0;
  })) << "the console never took the keys\n"
      << pane();
  EXPECT_FALSE(shows("hello")) << pane();
  EXPECT_FALSE(shows("half")) << pane();
  const auto pressed = std::chrono::steady_clock::now();
  tmux("send-keys -t run C-c");
  ASSERT_TRUE(waitFor([&] { return shows("*Break*"); }, 5)) << pane();
  const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - pressed);
  RecordProperty("break_shown_ms", static_cast<int>(waited.count()));
  ASSERT_TRUE(waitFor([&] { return shows("Hit any key to return to system"); })) << pane();
  // A key typed before the wait would be thrown away.
  ASSERT_TRUE(waitForKeyWait(CARDTAG_BINARY)) << "no key wait began\n" << pane();
  tmux("send-keys -t run x");
  // Alone in its console, it says it was interrupted after that wait, and
  // waits once more.
  ASSERT_TRUE(waitFor([&] { return shows("Press any key to close this window"); })) << pane();
  ASSERT_TRUE(waitForKeyWait(CARDTAG_BINARY)) << "no second key wait began\n" << pane();
  tmux("send-keys -t run x");
  ASSERT_TRUE(waitFor([&] { return ended(); })) << pane();
  EXPECT_EQ(box_.read("status"), "130\n");
  EXPECT_EQ(box_.read("OUT.LRN"),
            lrnLine("CI 1", smallTableTag("CI")) + lrnLine("CI hello", smallTableTag("CI")));
}

// Ctrl-C while cardtag-table build waits for names typed at the console
// takes its file beside away: the old table stays, and it ends with 130
// and its line.
TEST_F(WindowsConsole, CtrlCWhileBuildWaitsForNamesKeepsTheOldTable) {
  const std::string old = definitionsFileFor({"OLD"});
  box_.write("NEW.FND", old);
  const auto beside = [&] {
    for (const auto& e : std::filesystem::directory_iterator(box_.path("")))
      if (e.path().filename().string().starts_with(".NEW.FND.cardtag-")) return true;
    return false;
  };
  start("80x25", CARDTAG_TABLE_BINARY, "build 'conin$' NEW.FND", false);
  ASSERT_TRUE(waitFor(beside)) << pane();
  tmux("send-keys -t run C-c");
  // Its window is its own: it waits for a key once the line is shown.
  ASSERT_TRUE(waitFor([&] { return shows("Press any key to close this window"); })) << pane();
  EXPECT_TRUE(shows("cardtag-table: stopped by Ctrl-C")) << pane();
  // A key typed before the wait would be thrown away.
  ASSERT_TRUE(waitForKeyWait(CARDTAG_TABLE_BINARY)) << "no key wait began\n" << pane();
  tmux("send-keys -t run x");
  ASSERT_TRUE(waitFor([&] { return ended(); })) << pane();
  EXPECT_EQ(box_.read("status"), "130\n");
  EXPECT_EQ(box_.read("NEW.FND"), old);
  EXPECT_FALSE(beside());
}

// Started alone in a console of its own, as by a double click, each
// program waits for a key before its window closes, after its last line;
// started by cmd.exe it never does.
TEST_F(WindowsConsole, AConsoleOfItsOwnWaitsForAKeyBeforeItCloses) {
  struct Case {
    std::string label;
    const char* program;
    std::string args;
    std::string last;  // the last text it shows before the prompt
    std::string status;
  } cases[] = {
      {"cardtag with no words", CARDTAG_BINARY, "",
       "Parameters required on command line are input file and output file", "2\n"},
      {"cardtag-table with no command", CARDTAG_TABLE_BINARY, "",
       "cardtag-table help [COMMAND] | --help | -h | /? | --version", "2\n"},
      {"cardtag-table's help", CARDTAG_TABLE_BINARY, "--help", "The manual: cardtag-table.txt",
       "0\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    start("80x25", c.program, c.args, false);
    ASSERT_TRUE(waitFor([&] { return shows("Press any key to close this window"); })) << pane();
    const std::string screen = pane();
    EXPECT_LT(screen.find(c.last), screen.find("Press any key to close this window")) << screen;
    ASSERT_TRUE(waitForKeyWait(c.program)) << "no key wait began\n" << pane();
    EXPECT_FALSE(ended()) << "it must wait for the key";
    tmux("send-keys -t run x");
    ASSERT_TRUE(waitFor([&] { return ended(); })) << pane();
    EXPECT_EQ(box_.read("status"), c.status);
    stop();

    start("80x25", c.program, c.args);
    ASSERT_TRUE(waitFor([&] { return ended(); })) << pane();
    EXPECT_EQ(box_.read("status"), c.status);
    EXPECT_TRUE(shows(c.last)) << pane();
    EXPECT_FALSE(shows("Press any key")) << pane();
    stop();
  }
}

// In a batch file run from a console, a failure waits for a key, as it
// does typed; "< NUL" after the command makes standard input no console,
// and the script goes on.
TEST_F(WindowsConsole, ABatchFileWaitsAtAFailureUnlessInputIsNul) {
  for (const bool nul : {false, true}) {
    const std::string command = "@" + windowsName(CARDTAG_BINARY) + " NUL x" + (nul ? " < NUL" : "");
    SCOPED_TRACE(command);
    box_.write("run.bat", command + "\r\n@echo after\r\n");
    start("80x25", box_.path("run.bat"), "");
    if (nul) {
      ASSERT_TRUE(waitFor([&] { return ended(); })) << pane();
      EXPECT_FALSE(shows("Hit any key to return to system")) << pane();
    } else {
      ASSERT_TRUE(waitFor([&] { return shows("Hit any key to return to system"); })) << pane();
      ASSERT_TRUE(waitForKeyWait(CARDTAG_BINARY)) << "no key wait began\n" << pane();
      EXPECT_FALSE(ended()) << "it must wait for the key";
      tmux("send-keys -t run x");
      ASSERT_TRUE(waitFor([&] { return ended(); })) << pane();
    }
    EXPECT_TRUE(shows("after")) << pane();
    stop();
  }
}

// A failure's key wait holds the window, but the line that says why comes
// after it: the window then waits once more, with the reason above.
TEST_F(WindowsConsole, AConsoleOfItsOwnShowsWhyTheRunFailedBeforeItCloses) {
  start("80x25", CARDTAG_BINARY, "NUL out", false);
  ASSERT_TRUE(waitFor([&] { return shows("Hit any key to return to system"); })) << pane();
  ASSERT_TRUE(waitForKeyWait(CARDTAG_BINARY)) << "no key wait began\n" << pane();
  tmux("send-keys -t run x");
  ASSERT_TRUE(waitFor([&] { return shows("Press any key to close this window"); })) << pane();
  const std::string screen = pane();
  const std::size_t reason = screen.find("cardtag: NUL: names a device, not a file");
  EXPECT_LT(reason, screen.find("Press any key to close this window")) << screen;
  ASSERT_TRUE(waitForKeyWait(CARDTAG_BINARY)) << "no key wait began\n" << pane();
  EXPECT_FALSE(ended()) << "it must wait for the key";
  tmux("send-keys -t run x");
  ASSERT_TRUE(waitFor([&] { return ended(); })) << pane();
  EXPECT_EQ(box_.read("status"), "1\n");
}

}  // namespace
}  // namespace cardtag::e2e
