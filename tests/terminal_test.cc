// End-to-end on a real terminal: cardtag inside tmux on an 80x25 window
// must show exactly the rows that the snapshot of the same run shows with
// standard output on a pipe.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "cardtable/definitions_file.h"
#include "convert/deck_reader.h"
#include "e2e_support.h"
#include "run/diagnostics.h"

namespace cardtag::e2e {
namespace {

// The window after a live run whose standard error holds `lines` at its
// end: the final screen's rows, then the lines from the row below its last
// text, or from `cursorRow` (where the run left the cursor) when that is
// lower.  The cursor rests on the row after the last line; a row past 25
// scrolls the window.
std::string withLinesBelow(const std::string& screen, int cursorRow, const std::string& lines) {
  std::vector<std::string> rows;
  std::istringstream in(normalized(screen));
  for (std::string row; std::getline(in, row);) rows.push_back(row);
  const auto start = std::max<std::size_t>(rows.size() + 1, static_cast<std::size_t>(cursorRow));
  rows.resize(start - 1);
  std::istringstream added(lines);
  for (std::string row; std::getline(added, row);) rows.push_back(row);
  rows.emplace_back();  // the cursor's row
  if (rows.size() > 25) rows.erase(rows.begin(), rows.end() - 25);
  std::string out;
  for (const std::string& row : rows) out += row + "\n";
  return normalized(out);
}

// A converted run leaves the cursor on row 23.
constexpr int kParkedRow = 23;

class TerminalTest : public ::testing::Test, protected TmuxServer {
 protected:
  void SetUp() override {
    if (!openServer("cardtag-test")) GTEST_SKIP() << "tmux is not installed";
  }
  void TearDown() override { closeServer(); }

  // Starts cardtag in a detached 80x25 window; its exit status goes to a
  // file.  The shell outlives a Ctrl-C (a trap, not an ignore, which
  // cardtag would inherit).
  void start(const Sandbox& box, const std::string& args, bool ownConsole = false) {
    const std::string command = "trap : INT; cd '" + box.path("") + "' && env -i TERM=xterm " +
                                shellCommand(ownConsole) + " " + args +
                                "; echo \\$? > status; sleep 600";
    startWindow("80x25", command);
  }
  // Whether the run has written `file` as its window's script ends, and the
  // window shows all the run wrote.
  bool endedAndShown(const Sandbox& box, const std::string& file) {
    return !box.read(file).empty() && showsAll();
  }
  // Runs a shell script in the sandbox in a detached window of `size`
  // ("COLSxROWS"); `$CARDTAG` is the binary.  The window stays open after
  // the script.
  void startScript(const Sandbox& box, const std::string& script,
                   const std::string& size = "80x25") {
    box.write("run.sh",
              "cd '" + box.path("") + "'\nCARDTAG=" CARDTAG_BINARY "\n" + script + "\nsleep 600\n");
    startWindow(size, "sh '" + box.path("run.sh") + "'");
  }
  // Runs a shell command in the sandbox in a detached window of `size`
  // ("COLSxROWS") and gives the window as it stands once the command is done.
  std::string windowAfter(const Sandbox& box, const std::string& size, const std::string& command) {
    startWindow(size, "cd '" + box.path("") + "' && " + command + "; echo \\$? > status; sleep 600");
    const bool done = waitFor([&] { return endedAndShown(box, "status"); });
    const std::string shown = done ? pane() : "(still running)";
    closeWindow();
    unlink(box.path("status").c_str());
    return shown;
  }
};

std::vector<std::string> exampleNames() {
  std::ifstream in(std::string(CARDTAG_SOURCE_DIR) + "/examples/names.txt");
  std::vector<std::string> names;
  for (std::string name; std::getline(in, name);) names.push_back(name);
  return names;
}

TEST_F(TerminalTest, TheTerminalShowsTheSnapshotsRows) {
  struct Case {
    std::string label;
    std::vector<std::string> names;
    std::string deck;
  } cases[] = {
      {"warnings", exampleNames(), "JB 1\r\nZZ 2\r\nPR 3\r\n\r\nCI 4\r\nQQ\r\n"},
      {"internal-error blocks that scroll", {"A", "B"}, std::string(9, '\r') + "A\r\n"},
  };
  for (const Case& c : cases) {
    Sandbox box;
    box.write("LEARN.FND", definitionsFileFor(c.names));
    box.write("deck", c.deck);
    const Result piped = runCardtag(box, {"deck", "out"});
    ASSERT_EQ(piped.status, 0) << c.label;
    start(box, "deck out");
    ASSERT_TRUE(waitFor([&] { return endedAndShown(box, "status"); })) << c.label;
    EXPECT_EQ(box.read("status"), "0\n") << c.label;
    // Both runs warned: only their closing count, below the screen.
    const std::string count = piped.errors.substr(piped.errors.rfind("cardtag: "));
    EXPECT_EQ(pane(), withLinesBelow(piped.screen, kParkedRow, count)) << c.label;
    closeWindow();
  }
}

TEST_F(TerminalTest, TheFailureReportWaitsForAKeyOnlyAtTheConsole) {
  Sandbox box;
  box.write("LEARN.FND", definitionsFileFor(exampleNames()));
  box.write("deck", "");
  const Result piped = runCardtag(box, {"deck", "out"});
  ASSERT_EQ(piped.status, 1);
  EXPECT_EQ(piped.screen.find("Hit any key"), std::string::npos);

  start(box, "deck out");
  const std::string waiting = normalized(piped.screen) + "\nHit any key to return to system\n";
  // A run that ended without its wait has moved the window past the prompt.
  ASSERT_TRUE(waitFor([&] { return pane() == waiting || box.exists("status"); })) << pane();
  ASSERT_EQ(pane(), waiting) << "the run ended at its prompt";
  ASSERT_TRUE(waitForKeyWait(CARDTAG_BINARY)) << "no key wait began\n" << pane();
  EXPECT_FALSE(box.exists("status")) << "it must wait for the key";
  tmux("send-keys -t run x");
  ASSERT_TRUE(waitFor([&] { return endedAndShown(box, "status"); }));
  EXPECT_EQ(box.read("status"), "1\n");
  // The reason the piped run wrote, in the name this host gives the deck.
  ASSERT_NE(piped.errors.find(": " + std::string(kEmptyDeckCause) + "\n"), std::string::npos)
      << piped.errors;
  EXPECT_EQ(pane(), waiting + piped.errors)
      << "the key is not shown, and the reason follows it";
}

// While the live screen runs, a deck that is slow to come shows its
// progress, keys typed do not appear, and the terminal's settings are as
// before once the run has ended.
TEST_F(TerminalTest, ASlowDeckShowsProgressAndTypedKeysStayOffTheScreen) {
  SKIP_UNDER_WINE("a named pipe and stty");
  // Echo is the terminal's: keys typed would show with standard input
  // elsewhere too.
  for (const std::string input : {"", " < /dev/null"}) {
    Sandbox box;
    box.write("LEARN.FND", definitionsFileFor(exampleNames()));
    const std::string head = "CI 1\r\nZZ 2\r\n", tail = "PR 3\r\n";
    box.write("whole", head + tail);
    const Result piped = runCardtag(box, {"whole", "out"});
    ASSERT_EQ(mkfifo(box.path("deck").c_str(), 0600), 0);
    startScript(box, "stty -a > before\nenv -i TERM=xterm $CARDTAG deck out" + input +
                         "\necho $? > status\nstty -a > after");
    std::string failure;
    const int writer = openFifoEnd(box.path("deck"), O_WRONLY, 0, failure);
    ASSERT_GE(writer, 0) << failure;
    ASSERT_EQ(write(writer, head.data(), head.size()), static_cast<ssize_t>(head.size()));
    EXPECT_TRUE(waitFor([&] { return pane().find("LINE:      2  CARD: ZZ") != std::string::npos; }))
        << pane();
    tmux("send-keys -t run hello Enter");
    // The line is the terminal's, which would have echoed it as it came,
    // and tmux has taken all the terminal wrote.
    EXPECT_TRUE(waitFor([&] {
      const Queues held = queues();
      return held.typed == 6 && held.unshown == 0;
    })) << input << ": the typed line never reached the terminal";
    EXPECT_EQ(pane().find("hello"), std::string::npos) << input << "\n" << pane();
    ASSERT_EQ(write(writer, tail.data(), tail.size()), static_cast<ssize_t>(tail.size()));
    close(writer);
    ASSERT_TRUE(waitFor([&] { return endedAndShown(box, "after"); }));
    EXPECT_EQ(box.read("status"), "0\n");
    EXPECT_EQ(pane(), withLinesBelow(piped.screen, kParkedRow, "cardtag: deck: 3 lines, 2 warnings\n"))
        << input;
    EXPECT_EQ(box.read("after"), box.read("before")) << input;
    closeWindow();
  }
}

// A signal that ends the key wait leaves every terminal setting as it was
// before the run, on a live screen as on a dumb terminal, where only the
// key wait changed any.  A stop there leaves the failure's status, which
// came first; a signal that ends the process ends it as it always does.
TEST_F(TerminalTest, SignalsDuringTheKeyWaitPutTheTerminalBack) {
  SKIP_UNDER_WINE("signals and stty");
  for (const std::string term : {"xterm", "dumb"}) {
    for (const int signal : {SIGTERM, SIGQUIT}) {
      const std::string label = "TERM=" + term + ", signal " + std::to_string(signal);
      Sandbox box;
      box.write("LEARN.FND", definitionsFileFor(exampleNames()));
      box.write("deck", "");
      startScript(box, "stty -a > before\nsh -c 'echo $$ > pid; exec env -i TERM=" + term +
                           " $0 deck out' $CARDTAG\necho $? > status\nstty -a > after");
      ASSERT_TRUE(waitFor([&] { return pane().find("Hit any key") != std::string::npos; }))
          << label << "\n"
          << pane();
      // In the wait, so that the terminal is in its one-key mode.
      ASSERT_TRUE(waitForKeyWait(CARDTAG_BINARY)) << label << ": no key wait began";
      kill(std::stoi(box.read("pid")), signal);
      ASSERT_TRUE(waitFor([&] { return !box.read("after").empty(); })) << label;
      EXPECT_EQ(box.read("status"), signal == SIGTERM ? "1\n" : std::to_string(128 + signal) + "\n")
          << label;
      EXPECT_EQ(box.read("after"), box.read("before")) << label;
      closeWindow();
    }
  }
}

// Where the screen is printed as text, the key wait prints it up to and
// including the prompt before it waits, and the prompt's line end after the
// key: the text of the end is the same, in the order it is meant to be read.
TEST_F(TerminalTest, ADumbOrSmallTerminalShowsThePromptBeforeTheKeyWait) {
  SKIP_UNDER_WINE("TERM, which Windows does not read");
  Sandbox box;
  box.write("LEARN.FND", definitionsFileFor(exampleNames()));
  box.write("deck", "");
  const Result piped = runCardtag(box, {"deck", "out"});
  ASSERT_EQ(piped.status, 1);
  const std::string whole = piped.screen + "\nHit any key to return to system\n";
  box.write("head", whole.substr(0, whole.size() - 1));
  // Standard error is no live screen's: its line stands below.
  box.write("whole", whole + piped.errors);
  struct Case {
    std::string size, term;
  } cases[] = {{"80x25", "dumb"}, {"60x20", "xterm"}};
  for (const Case& c : cases) {
    const std::string label = c.size + " TERM=" + c.term;
    const std::string waiting = windowAfter(box, c.size, "cat head");
    const std::string ended = windowAfter(box, c.size, "cat whole");
    startScript(box,
                "stty -a > before\nenv -i TERM=" + c.term +
                    " $CARDTAG deck out\necho $? > status\nstty -a > after",
                c.size);
    ASSERT_TRUE(waitFor([&] { return pane() == waiting || box.exists("status"); }))
        << label << "\n" << pane();
    ASSERT_EQ(pane(), waiting) << label << ": the run ended at its prompt";
    ASSERT_TRUE(waitForKeyWait(CARDTAG_BINARY)) << label << ": no key wait began";
    EXPECT_FALSE(box.exists("status")) << label << ": it must wait for the key";
    tmux("send-keys -t run x");
    ASSERT_TRUE(waitFor([&] { return endedAndShown(box, "after"); })) << label;
    EXPECT_EQ(box.read("status"), "1\n") << label;
    EXPECT_EQ(pane(), ended) << label;
    EXPECT_EQ(box.read("after"), box.read("before")) << label;
    closeWindow();
    for (const char* file : {"status", "before", "after"}) unlink(box.path(file).c_str());
  }
}

// A failing run in the background does not wait for a key, so the terminal
// never stops it.
TEST_F(TerminalTest, AFailingRunInTheBackgroundEndsWithoutAKeyWait) {
  SKIP_UNDER_WINE("job control");
  Sandbox box;
  box.write("LEARN.FND", definitionsFileFor(exampleNames()));
  box.write("deck", "");
  startScript(box, "set -m\nenv -i TERM=xterm $CARDTAG deck out &\nwait $!\necho $? > status");
  ASSERT_TRUE(waitFor([&] { return !box.read("status").empty(); })) << pane();
  EXPECT_EQ(box.read("status"), "1\n");
  EXPECT_EQ(pane().find("Hit any key"), std::string::npos) << pane();
}

// On its own terminal the live screen shows the warnings, and only the
// closing count is written, below the final screen; any other standard
// error gets every line.
TEST_F(TerminalTest, TheLiveScreenWritesNoWarningLineToItsOwnTerminalButToAnyOther) {
  SKIP_UNDER_WINE("this host's terminal devices");
  Sandbox box;
  box.write("LEARN.FND", definitionsFileFor(exampleNames()));
  box.write("deck", "JB 1\r\nZZ 2\r\nPR 3\r\n");
  const Result piped = runCardtag(box, {"deck", "out"});
  ASSERT_EQ(piped.status, 0);
  ASSERT_EQ(piped.errors.find("cardtag: deck: 3 lines, 2 warnings\n"), piped.errors.rfind("cardtag"));
  const std::string run = "env -i TERM=xterm " CARDTAG_BINARY " deck out";
  EXPECT_EQ(windowAfter(box, "80x25", run),
            withLinesBelow(piped.screen, kParkedRow, "cardtag: deck: 3 lines, 2 warnings\n"));
  EXPECT_EQ(windowAfter(box, "80x25", run + " 2> errors"), normalized(piped.screen));
  EXPECT_EQ(box.read("errors"), piped.errors);
}

// A run without warnings or notes leaves the window as its screen.
TEST_F(TerminalTest, ACleanRunWritesNothingBelowTheScreen) {
  Sandbox box;
  box.write("LEARN.FND", definitionsFileFor(exampleNames()));
  box.write("deck", "JB 1\r\nCI 2\r\n");
  const Result piped = runCardtag(box, {"deck", "out"});
  ASSERT_EQ(piped.status, 0);
  ASSERT_EQ(piped.errors, "");
  EXPECT_EQ(windowAfter(box, "80x25", "env -i TERM=xterm " + shellCommand() + " deck out"),
            normalized(piped.screen));
}

// At the console the reason of a failing end is on the window once the key
// has been pressed, below the prompt; after many warnings, the true count.
TEST_F(TerminalTest, TheReasonAndTheCountStandBelowTheFinalScreen) {
  SKIP_UNDER_WINE("chmod");
  struct Case {
    std::string label;
    std::function<void(const Sandbox&)> setup;
    std::string args;
    std::string reason;
    bool rootReadsIt = false;
  } cases[] = {
      {"an empty deck", [](const Sandbox& b) { b.write("deck", ""); }, "deck out",
       failureDiagnostic(kInputPastEndOfFile, RunStep::convert, "deck")},
      {"a directory", [](const Sandbox& b) { b.mkdir("adir"); }, "adir out",
       "cardtag: adir: is a directory"},
      {"a bad name", [](const Sandbox&) {}, "'de|ck' out", "cardtag: de|ck: not a valid file name"},
      {"an unreadable deck",
       [](const Sandbox& b) {
         b.write("deck", "CI 1\r\n");
         ::chmod(b.path("deck").c_str(), 0);
       },
       "deck out", "cardtag: deck: permission denied", true},
  };
  for (const Case& c : cases) {
    if (c.rootReadsIt && geteuid() == 0) continue;
    Sandbox box;
    box.write("LEARN.FND", definitionsFileFor(exampleNames()));
    c.setup(box);
    start(box, c.args);
    ASSERT_TRUE(waitFor([&] { return pane().find("Hit any key") != std::string::npos; }))
        << c.label << "\n" << pane();
    // All it wrote before the wait is on the window.
    ASSERT_TRUE(waitForKeyWait(CARDTAG_BINARY)) << c.label << ": no key wait began";
    ASSERT_TRUE(waitFor([&] { return showsAll(); })) << c.label;
    EXPECT_EQ(pane().find(c.reason), std::string::npos) << c.label << ": not before the key";
    tmux("send-keys -t run x");
    ASSERT_TRUE(waitFor([&] { return endedAndShown(box, "status"); })) << c.label;
    const std::string shown = pane();
    const std::size_t prompt = shown.find("Hit any key to return to system\n");
    ASSERT_NE(prompt, std::string::npos) << c.label << "\n" << shown;
    EXPECT_EQ(shown.substr(prompt), "Hit any key to return to system\n" + c.reason + "\n")
        << c.label << "\n" << shown;
    closeWindow();
  }

  Sandbox box;
  box.write("LEARN.FND", definitionsFileFor(exampleNames()));
  std::string deck;
  for (int i = 0; i < 20; ++i) deck += "ZZ " + std::to_string(i) + "\r\n";
  box.write("deck", deck);
  const Result piped = runCardtag(box, {"deck", "out"});
  ASSERT_NE(piped.screen.find("ERRS:     19"), std::string::npos) << piped.screen;
  EXPECT_EQ(windowAfter(box, "80x25", "env -i TERM=xterm " CARDTAG_BINARY " deck out"),
            withLinesBelow(piped.screen, kParkedRow, "cardtag: deck: 20 lines, 20 warnings\n"));
}

// Where the screen does not fit, or TERM cannot draw it, the run prints
// what it prints on a pipe: the window looks as if that text had been
// printed in it, below what stood there before, the warnings before the
// screen and the count after it, as on one file for both streams.
TEST_F(TerminalTest, ASmallOrDumbTerminalGetsTheTextSnapshot) {
  SKIP_UNDER_WINE("TERM, which Windows does not read");
  Sandbox box;
  box.write("LEARN.FND", definitionsFileFor(exampleNames()));
  box.write("deck", "JB 1\r\nZZ 2\r\nPR 3\r\n");
  const Result piped = runCardtag(box, {"deck", "out"});
  ASSERT_EQ(piped.status, 0);
  const std::string count = "cardtag: deck: 3 lines, 2 warnings\n";
  ASSERT_TRUE(piped.errors.ends_with(count)) << piped.errors;
  box.write("expected",
            piped.errors.substr(0, piped.errors.size() - count.size()) + piped.screen + count);
  struct Case {
    std::string size, term;
  } cases[] = {{"60x15", "xterm"}, {"80x24", "xterm"}, {"80x25", "dumb"}, {"80x25", ""}};
  for (const Case& c : cases) {
    const std::string label = c.size + " TERM=" + c.term;
    const std::string shown = windowAfter(
        box, c.size, "echo before && env -i TERM=" + c.term + " " CARDTAG_BINARY " deck out");
    EXPECT_EQ(shown, windowAfter(box, c.size, "echo before && cat expected")) << label;
    EXPECT_EQ(shown.find('\x1b'), std::string::npos) << label;
  }
}

TEST_F(TerminalTest, CtrlCAtTheConsoleStopsBetweenCardsAndWaitsForAKey) {
  Sandbox box;
  box.write("LEARN.FND", definitionsFileFor(kSmallTableNames));
  constexpr int kLines = 3'000'000;
  {
    std::ofstream deck(box.path("deck"), std::ios::binary);
    for (int i = 0; i < kLines; ++i) deck << "CI " << i << "\r\n";
  }
  // Under Wine alone in its console: the line that says it was interrupted
  // comes after the break's key wait, so the window waits once more.
  start(box, "deck out", true);
  ASSERT_TRUE(waitFor([&] {
    std::error_code error;  // file_size() is -1 then
    const auto size = std::filesystem::file_size(box.path("OUT.LRN"), error);
    return !error && size > 0;
  }));
  tmux("send-keys -t run C-c");
  ASSERT_TRUE(waitFor([&] {
    return pane().find("Hit any key to return to system") != std::string::npos;
  })) << pane();
  EXPECT_NE(pane().find("*Break*"), std::string::npos) << pane();
  // A key typed before the wait would be thrown away: the key goes once
  // the wait has begun.
  ASSERT_TRUE(waitForKeyWait(CARDTAG_BINARY)) << "no key wait began\n" << pane();
  EXPECT_FALSE(box.exists("status")) << "it must wait for the key";
  tmux("send-keys -t run x");
  if (kUnderWine) {
    ASSERT_TRUE(waitFor([&] {
      return pane().find("Press any key to close this window") != std::string::npos;
    })) << pane();
    const std::string screen = pane();
    const std::size_t said = screen.find("\ncardtag: ", screen.find("Hit any key"));
    EXPECT_LT(said, screen.find("Press any key to close this window")) << screen;
    ASSERT_TRUE(waitForKeyWait(CARDTAG_BINARY)) << "no second key wait began\n" << pane();
    tmux("send-keys -t run x");
  }
  ASSERT_TRUE(waitFor([&] { return !box.read("status").empty(); }));
  EXPECT_EQ(box.read("status"), "130\n");
  const std::string out = box.read("OUT.LRN");
  ASSERT_EQ(out.size() % 100, 0u);
  ASSERT_GT(out.size(), 0u);
  ASSERT_LT(out.size(), kLines * 100u) << "the run ended before the break";
  const std::size_t last = out.size() / 100 - 1;
  EXPECT_EQ(out.substr(last * 100), lrnLine("CI " + std::to_string(last), smallTableTag("CI")));
}

}  // namespace
}  // namespace cardtag::e2e
