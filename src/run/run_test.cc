#include "run/run.h"

#include <gtest/gtest.h>

#include "host/host_words.h"

#include <algorithm>
#include <functional>
#include <map>

#include "cardtable/definitions_file.h"
#include "fakes/fake_host.h"
#include "messages/failure_texts.h"
#include "messages/installed_files.h"
#include "run/diagnostics.h"
#include "run/usage.h"
#include "test_support.h"

namespace cardtag {
namespace {

const std::vector<std::string> kNames = {"*", "*FREE", "BLANK_LINE", "CI", "ER"};

class RunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fake_.files.files["LEARN.FND"] = definitionsFileFor(kNames);
    fake_.files.files["DECK"] = "CI 1\r\n\r\nZZ\r\n";
  }
  int run(const std::vector<std::string>& arguments = {"deck", "out"}) {
    return runProgram(fake_.host, arguments);
  }
  const std::string& screen() const { return fake_.display.snapshot; }
  bool created(const std::string& name) const { return fake_.files.files.count(name) != 0; }

  FakeHost fake_;
};

std::string line(const std::string& card, const std::string& tag = "") {
  std::string out = card;
  out.resize(80, ' ');
  out += tag.empty() ? std::string(18, ' ') : tag;
  return out + "\r\n";
}

TEST_F(RunTest, ANormalRunConvertsEveryLineAndParksTheCursor) {
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(fake_.files.files["OUT.LRN"],
            line("CI 1", "CI             004") + line("", "BLANK_LINE     003") + line("ZZ"));
  EXPECT_EQ(screen(),
            "\nLINE:      3  CARD: ZZ   ERRS:      0\n\n\n"
            "Warning No match:      3  Card: ZZ                 ...\n");
  EXPECT_EQ(fake_.display.finishes, 1);
  EXPECT_EQ(fake_.keyboard.keyWaits, 0);
  EXPECT_EQ(fake_.files.log.back(), "close OUT.LRN");
}

// A display that always wants a frame gets one after the first line and
// after every 64th, and the run goes on to the end.
TEST_F(RunTest, TheDisplayIsAskedForAFrameAfterTheFirstLineAndEvery64th) {
  std::string deck;
  for (int i = 0; i < 130; ++i) deck += "CI\r\n";
  fake_.files.files["DECK"] = deck;
  fake_.display.frameIsDue = true;
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(fake_.display.frameQuestions, 3);  // lines 1, 65 and 129
  EXPECT_EQ(fake_.display.flushes, 3);
  EXPECT_EQ(fake_.files.files["OUT.LRN"].size(), 130u * 100u);
}

TEST_F(RunTest, AMissingDeckNamesTheFileAndCreatesNothing) {
  EXPECT_EQ(run({"nodeck", "out"}), 1);
  EXPECT_EQ(screen(), cannotFindShown("NODECK"));
  EXPECT_FALSE(created("OUT.LRN"));
}

TEST_F(RunTest, AnEmptyDeckIsCode62AndTheFailureReport) {
  fake_.files.files["DECK"] = "";
  EXPECT_EQ(run(), 1);
  EXPECT_EQ(screen(),
            failureReportShown(62, 5));
  EXPECT_EQ(fake_.files.files["OUT.LRN"], "");
  EXPECT_EQ(fake_.keyboard.keyWaits, 0);
}

TEST_F(RunTest, AtTheConsoleTheFailureReportWaitsForAKey) {
  fake_.files.files["DECK"] = "";
  fake_.keyboard.console = true;
  EXPECT_EQ(run(), 1);
  EXPECT_NE(screen().find("\n\nHit any key to return to system\n"), std::string::npos);
  EXPECT_EQ(fake_.keyboard.keyWaits, 1);
  EXPECT_EQ(fake_.display.prompts, 1) << "the screen is shown before the wait";
  EXPECT_EQ(fake_.display.promptShown + "\n", screen()) << "up to the prompt, then its line end";
}

TEST_F(RunTest, TheOutputNamingTheDeckIsMessageDAndTouchesNothing) {
  fake_.files.files["DECK"] = "precious\r\n";
  fake_.files.sameFile["OUT.LRN"] = "DECK";
  EXPECT_EQ(run(), 2);
  EXPECT_EQ(fake_.files.files["DECK"], "precious\r\n");
  EXPECT_EQ(screen(), std::string(9, '\n') + "Input file can not equal output file\n");
  for (const std::string& entry : fake_.files.log) EXPECT_NE(entry.rfind("empty", 0), 0u) << entry;
}

TEST_F(RunTest, TheOutputNamingTheDefinitionsFileIsMessageDAndTouchesNothing) {
  const std::string table = fake_.files.files["LEARN.FND"];
  fake_.files.sameFile["OUT.LRN"] = "LEARN.FND";
  EXPECT_EQ(run(), 2);
  EXPECT_EQ(fake_.files.files["LEARN.FND"], table);
  EXPECT_EQ(screen(), std::string(9, '\n') + "Input file can not equal output file\n");
  for (const std::string& entry : fake_.files.log) EXPECT_NE(entry.rfind("empty", 0), 0u) << entry;
}

// A standard stream that is the deck or the table, by any name, is never
// written: the run is refused (2) before the output is touched, the reason
// on the other stream, or on neither when both are the file.  The command
// line's own messages come before any file is open and keep their screen;
// a stream that is the output itself is not an input.
TEST(StandardStreams, AStreamThatIsAnInputIsNeverWritten) {
  struct Case {
    std::string label;
    std::vector<std::string> arguments;
    std::string standardOutput, standardError;  // the file each is
    int status;
    std::vector<std::string> errors;  // the lines standard error got
    std::string text;                 // what standard output got as text
    bool screen;                      // and whether it got the final screen
  } cases[] = {
      {"standard output is the deck", {"deck", "out"}, "DECK", "", 2,
       {"cardtag: standard output is DECK, which the run reads"}, "", false},
      {"standard output is the deck by another name", {"deck", "out"}, "LINK", "", 2,
       {"cardtag: standard output is DECK, which the run reads"}, "", false},
      {"standard error is the deck", {"deck", "out"}, "", "DECK", 2, {},
       "cardtag: standard error is DECK, which the run reads\n", false},
      {"both are the deck", {"deck", "out"}, "DECK", "DECK", 2, {}, "", false},
      {"standard output is the table", {"deck", "out"}, "LEARN.FND", "", 2,
       {"cardtag: standard output is LEARN.FND, which the run reads"}, "", false},
      {"standard error is the table", {"deck", "out"}, "", "LEARN.FND", 2, {},
       "cardtag: standard error is LEARN.FND, which the run reads\n", false},
      {"the output is the deck too", {"deck", "deck"}, "DECK", "", 2,
       {"cardtag: standard output is DECK, which the run reads"}, "", false},
      {"message A", {"deck"}, "DECK", "DECK", 2,
       {commandLineDiagnostic(CommandMessage::notTwoWords, "")}, "", true},
      {"standard output is the output", {"deck", "out"}, "OUT.LRN", "", 0, {}, "", true},
  };
  for (const Case& c : cases) {
    FakeHost fake;
    fake.files.files["LEARN.FND"] = definitionsFileFor(kNames);
    fake.files.files["DECK"] = "CI 1\r\n";
    fake.files.files["OUT.LRN"] = "old";
    fake.files.sameFile["LINK"] = "DECK";
    fake.files.standardOutput = c.standardOutput;
    fake.files.standardError = c.standardError;
    const std::map<std::string, std::string> before = fake.files.files;
    EXPECT_EQ(runProgram(fake.host, c.arguments), c.status) << c.label;
    EXPECT_EQ(fake.diagnostics.written, c.errors) << c.label;
    EXPECT_EQ(fake.display.text, c.text) << c.label;
    EXPECT_EQ(fake.display.finishes, c.screen ? 1 : 0) << c.label;
    EXPECT_EQ(fake.display.prompts, 0) << c.label;
    if (c.status == 2) {
      EXPECT_EQ(fake.files.files, before) << c.label << ": nothing written, nothing emptied";
      for (const std::string& entry : fake.files.log)
        EXPECT_NE(entry.rfind("empty", 0), 0u) << c.label << ": " << entry;
    }
  }
}

// The output is emptied only once it is locked and known to be neither
// input file.
TEST_F(RunTest, TheOutputIsEmptiedAfterTheLockAndBothChecks) {
  fake_.files.files["OUT.LRN"] = std::string(500, 'x');
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(fake_.files.log,
            (std::vector<std::string>{"open DECK", "open out OUT.LRN", "lock OUT.LRN",
                                      "open raw LEARN.FND", "empty OUT.LRN", "close OUT.LRN"}));
  EXPECT_EQ(fake_.files.files["OUT.LRN"].size(), 300u);
}

// The search's open is the one checked against the output and the one
// loaded: the name LEARN.FND given to the output right after the search
// changes neither, and the name is never opened again.
TEST_F(RunTest, TheDefinitionsFileFoundIsTheFileCheckedAndLoaded) {
  fake_.files.files["OUT.LRN"] = "old output";
  fake_.files.afterOpen = [this](const std::string& opened) {
    if (opened != "open raw LEARN.FND") return;
    fake_.files.files["LEARN.FND"] = fake_.files.files["OUT.LRN"];
    fake_.files.sameFile["LEARN.FND"] = "OUT.LRN";
  };
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(fake_.files.files["OUT.LRN"],
            line("CI 1", "CI             004") + line("", "BLANK_LINE     003") + line("ZZ"));
  EXPECT_EQ(std::count(fake_.files.log.begin(), fake_.files.log.end(), "open raw LEARN.FND"), 1);
  EXPECT_EQ(fake_.diagnostics.written.back(), "cardtag: DECK: 3 lines, 1 warning");
}

// A converted run whose output has been closed complete ends as converted,
// even when a stop came while it was closing; a stop that came before the
// close ends it as stopped, with its line.
TEST_F(RunTest, AStopDuringTheFinalCloseLeavesAConvertedRun) {
  fake_.keyboard.fromKeyboard = false;
  fake_.keyboard.exitStatus = 143;
  fake_.files.duringClose = [this](const std::string&) { fake_.keyboard.breakAtPoll = 1; };
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(fake_.files.files["OUT.LRN"].size(), 300u);
  EXPECT_EQ(fake_.diagnostics.written.back(), "cardtag: DECK: 3 lines, 1 warning");

  // The polls of a whole run: the last is the one after the last line.
  FakeHost probe;
  probe.files.files = fake_.files.files;
  probe.keyboard.breakAtPoll = 1 << 30;
  ASSERT_EQ(runProgram(probe.host, {"deck", "out"}), 0);
  FakeHost first;
  first.files.files = fake_.files.files;
  first.keyboard.fromKeyboard = false;
  first.keyboard.exitStatus = 143;
  first.keyboard.breakAtPoll = probe.keyboard.polls;
  EXPECT_EQ(runProgram(first.host, {"deck", "out"}), 143);
  EXPECT_EQ(first.diagnostics.written.back(), "cardtag: stopped by SIGTERM");
  EXPECT_EQ(first.files.files["OUT.LRN"].size(), 300u);
  EXPECT_NE(first.display.snapshot.find("*Break*"), std::string::npos);
}

// Storage refused anywhere in the run, the search included, is code 14
// through the trap, and one line.
TEST_F(RunTest, OutOfMemoryAnywhereIsCode14ThroughTheTrap) {
  for (const char* at : {"open DECK", "id OUT.LRN", "open raw LEARN.FND", "read LEARN.FND",
                         "read DECK", "write OUT.LRN", "close OUT.LRN"}) {
    FakeHost fake;
    fake.files.files = fake_.files.files;
    fake.files.outOfMemoryAt = at;
    EXPECT_EQ(runProgram(fake.host, {"deck", "out"}), 1) << at;
    const std::string& shown = fake.display.snapshot;
    EXPECT_NE(shown.find(trapHeadingShown(14)), std::string::npos) << at << "\n" << shown;
    EXPECT_NE(shown.find("Out of string space in line 0 of module CARDTAG"), std::string::npos)
        << at << "\n" << shown;
    ASSERT_FALSE(fake.diagnostics.written.empty()) << at;
    EXPECT_EQ(fake.diagnostics.written.back(), "cardtag: out of memory") << at;
    EXPECT_EQ(fake.display.finishes, 1) << at;
  }
}

TEST_F(RunTest, AnOutputLockedByAnotherRunIsCode70AndKeepsItsBytes) {
  fake_.files.files["OUT.LRN"] = "theirs";
  fake_.files.lockedElsewhere.insert("OUT.LRN");
  EXPECT_EQ(run(), 1);
  EXPECT_EQ(screen(),
            failureReportShown(70, 2));
  EXPECT_EQ(fake_.files.files["OUT.LRN"], "theirs");
}

TEST_F(RunTest, CommandLineMessagesEndBeforeAnyFileIsOpened) {
  EXPECT_EQ(run({"deck"}), 2);
  EXPECT_TRUE(fake_.files.log.empty());
  EXPECT_EQ(run({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"}), 1);
  EXPECT_NE(fake_.display.snapshot.find(failureReportShown(9, 1)),
            std::string::npos);
}

// A run that ends before its first line leaves the output empty, as it
// always has; when the output held bytes before, a note after the end's
// line says what was lost.  A new or empty output gets no note, nor an
// output the run refused to empty (message D against the table).
TEST(EmptiedOutput, ARunEndingBeforeItsFirstLineTellsWhatTheOutputHeld) {
  struct Case {
    std::string label;
    std::function<void(FakeHost&)> setUp;
    int status;
    bool emptied = true;
  } cases[] = {
      {"LEARN.FND missing", [](FakeHost& f) { f.files.files.erase("LEARN.FND"); }, 1},
      {"LEARN.FND refused",
       [](FakeHost& f) {
         f.files.openFailures["LEARN.FND"] =
             kPathFileAccessError.because(HostReason::permissionDenied);
       },
       1},
      {"a bad header", [](FakeHost& f) { f.files.files["LEARN.FND"] = definitionsHeader(-1, 8); },
       1},
      {"the output is the table", [](FakeHost& f) { f.files.sameFile["OUT.LRN"] = "LEARN.FND"; },
       2, false},
      {"an empty deck", [](FakeHost& f) { f.files.files["DECK"] = ""; }, 1},
      {"a break before the first line", [](FakeHost& f) { f.keyboard.breakAtPoll = 1; }, 130},
  };
  enum Output { absent, empty, holding };
  for (const Case& c : cases) {
    std::map<Output, std::vector<std::string>> lines;
    for (const Output output : {absent, empty, holding}) {
      const std::string label = c.label + ", output " + std::to_string(output);
      FakeHost fake;
      fake.files.files["LEARN.FND"] = definitionsFileFor(kNames);
      fake.files.files["DECK"] = "CI 1\r\n";
      if (output != absent) fake.files.files["OUT.LRN"] = output == holding ? "x\r\ny\r\n" : "";
      const std::string table = fake.files.files["LEARN.FND"];
      c.setUp(fake);
      EXPECT_EQ(runProgram(fake.host, {"deck", "out"}), c.status) << label;
      lines[output] = fake.diagnostics.written;
      if (c.emptied) {
        EXPECT_EQ(fake.files.files["OUT.LRN"], "") << label;
      } else {
        EXPECT_EQ(fake.files.files["LEARN.FND"], table) << label;
      }
    }
    ASSERT_EQ(lines[absent].size(), 1u) << c.label << ": the end's line alone";
    EXPECT_EQ(lines[empty], lines[absent]) << c.label;
    std::vector<std::string> noted = lines[absent];
    if (c.emptied) noted.push_back("cardtag: note: OUT.LRN held 6 bytes before this run and is now empty");
    EXPECT_EQ(lines[holding], noted) << c.label;
  }
}

// Once a line has been converted, the output holds this run's lines: no
// note, whatever ended the run.
TEST(EmptiedOutput, ARunThatConvertedALineGivesNoNote) {
  for (const bool stopped : {false, true}) {
    FakeHost fake;
    fake.files.files["LEARN.FND"] = definitionsFileFor(kNames);
    fake.files.files["DECK"] = "CI 1\r\nCI 2\r\n";
    fake.files.files["OUT.LRN"] = std::string(2000, 'x');
    if (stopped) fake.keyboard.breakWhen = breakAfter(fake.files, "read DECK");
    EXPECT_EQ(runProgram(fake.host, {"deck", "out"}), stopped ? 130 : 0);
    EXPECT_EQ(fake.files.files["OUT.LRN"].size(), stopped ? 100u : 200u);
    for (const std::string& line : fake.diagnostics.written)
      EXPECT_EQ(line.find("note:"), std::string::npos) << line;
  }
}

TEST_F(RunTest, NoDefinitionsFileAnywhereLeavesTheOutputEmpty) {
  fake_.files.files.erase("LEARN.FND");
  fake_.environment.variables["PATH"] = "C:\\TOOLS;D:\\";
  EXPECT_EQ(run(), 1);
  EXPECT_EQ(fake_.files.files["OUT.LRN"], "");
  EXPECT_EQ(screen(), std::string(9, '\n') +
                          "ERROR: Cannot find LEARN.FND\n"
                          "       Must be in path or current directory\n\n"
                          "       Program terminated\n");
}

// Each candidate the search passed over for a reason other than its
// absence is named after the not-found text, with the host's reason, the
// first three of them; the screen stays as it is.
TEST(PassedOverCandidates, AreNamedAfterTheNotFoundTextWithTheHostsReason) {
  const Failure denied = kPathFileAccessError.because(HostReason::permissionDenied);
  const Failure noDevice = kFileNotFound.because(HostReason::noDevice);
  const std::string here = "LEARN.FND", opt = "/opt/t\\LEARN.FND", inA = "A\\LEARN.FND",
                    inB = "B\\LEARN.FND", inC = "C\\LEARN.FND";
  struct Case {
    std::string label;
    std::map<std::string, Failure> refusals;  // by candidate
    std::string named;  // after the not-found text
    bool directory = false;  // /opt/t\LEARN.FND is a directory
  } cases[] = {
      {"nothing anywhere", {}, ""},
      {"mode 000, as a user", {{here, denied}}, "; LEARN.FND: permission denied"},
      {"a directory along PATH", {}, "; /opt/t/LEARN.FND: is a directory", true},
      {"a directory and mode 000",
       {{here, denied}},
       "; LEARN.FND: permission denied; /opt/t/LEARN.FND: is a directory",
       true},
      {"no descriptor left (ulimit -n)",
       {{here, kTooManyFiles.because(HostReason::tooManyFiles)}},
       "; LEARN.FND: too many open files"},
      {"a socket, or a terminal with none to control", {{inA, noDevice}},
       "; A/LEARN.FND: no such device or address"},
      {"EIO", {{inB, kDeviceIoError.because(HostReason::ioError)}},
       "; B/LEARN.FND: input/output error"},
      {"EAGAIN", {{inB, kFileNotFound.because(HostReason::tryAgain)}},
       "; B/LEARN.FND: resource temporarily unavailable"},
      {"ENOSPC", {{inB, kDiskFull.because(HostReason::diskFull)}}, "; B/LEARN.FND: disk full"},
      {"a host error without words", {{inC, kFileNotFound.because(HostReason::unknown)}},
       "; C/LEARN.FND: file not found (code 53)"},
      {"a refusal of the program's own", {{inC, kBadFileName}},
       "; C/LEARN.FND: not a valid file name"},
      {"absent: no file, no folder, no drive",
       {{here, kFileNotFound.because(HostReason::notFound)},
        {inA, kPathNotFound.because(HostReason::pathNotFound)},
        {inB, kPathNotFound},
        {inC, kDeviceUnavailable.because(HostReason::noDrive)}},
       ""},
      {"three, all named",
       {{here, denied}, {inA, noDevice}, {inC, denied}},
       "; LEARN.FND: permission denied; A/LEARN.FND: no such device or address; "
       "C/LEARN.FND: permission denied"},
      {"five, three named",
       {{here, denied}, {inA, noDevice}, {inB, denied}, {inC, denied}},
       "; LEARN.FND: permission denied; /opt/t/LEARN.FND: is a directory; "
       "A/LEARN.FND: no such device or address; and 2 more",
       true},
  };
  for (const Case& c : cases) {
    FakeHost fake;
    fake.files.files["DECK"] = "CI 1\r\n";
    fake.environment.variables["PATH"] = "/opt/t;A;B;C";
    for (const std::string& name : {opt, inA, inB, inC})
      fake.files.hostNames[name] = name.substr(0, name.size() - 10) + "/LEARN.FND";
    for (const auto& [name, refusal] : c.refusals) fake.files.openFailures[name] = refusal;
    if (c.directory) fake.files.directories.insert(opt);
    EXPECT_EQ(runProgram(fake.host, {"deck", "out"}), 1) << c.label;
    EXPECT_EQ(fake.display.snapshot, std::string(9, '\n') +
                                         "ERROR: Cannot find LEARN.FND\n"
                                         "       Must be in path or current directory\n\n"
                                         "       Program terminated\n")
        << c.label;
    ASSERT_EQ(fake.diagnostics.written.size(), 1u) << c.label;
    EXPECT_EQ(fake.diagnostics.written[0], notFoundDiagnostic(exampleTable(""), {}) + c.named)
        << c.label;
  }
  // Found after all: nothing is said of the candidates passed over.
  FakeHost fake;
  fake.files.files["DECK"] = "CI 1\r\n";
  fake.files.files["A\\LEARN.FND"] = definitionsFileFor(kNames);
  fake.files.openFailures["LEARN.FND"] = denied;
  fake.environment.variables["PATH"] = "A";
  EXPECT_EQ(runProgram(fake.host, {"deck", "out"}), 0);
  EXPECT_EQ(fake.diagnostics.written, std::vector<std::string>{});
}

TEST_F(RunTest, TheDefinitionsFileFailureNamesTheFoundPath) {
  fake_.files.files.erase("LEARN.FND");
  fake_.files.files["C:\\TOOLS\\LEARN.FND"] = definitionsFileFor(kNames);
  fake_.environment.variables["PATH"] = "C:\\TOOLS";
  fake_.files.failures["read C:\\TOOLS\\LEARN.FND"] = kFileNotFound;
  EXPECT_EQ(run(), 1);
  EXPECT_NE(screen().find("Cannot find file: C:\\TOOLS\\LEARN.FND"), std::string::npos);
}

TEST_F(RunTest, CtrlBreakStopsBetweenLinesWithWholeLinesWritten) {
  // The deck is read in one block: the first poll after it is the one
  // after line 1.
  fake_.keyboard.breakWhen = breakAfter(fake_.files, "read DECK");
  EXPECT_EQ(run(), 130);
  EXPECT_EQ(fake_.files.files["OUT.LRN"], line("CI 1", "CI             004"));
  EXPECT_EQ(screen(), "\nLINE:      1  CARD: CI   ERRS:      0\n*Break*\n");
  EXPECT_EQ(fake_.keyboard.discards, 1);
}

// "*Break*" stands at the cursor: below the last warning when the line
// that was stopped after warned.
TEST_F(RunTest, ABreakAfterAWarningStandsBelowIt) {
  fake_.files.files["DECK"] = "ZZ\r\nCI 1\r\n";
  fake_.keyboard.breakWhen = breakAfter(fake_.files, "read DECK");  // after line 1
  EXPECT_EQ(run(), 130);
  EXPECT_EQ(screen(),
            "\nLINE:      1  CARD: ZZ   ERRS:      0\n\n\n"
            "Warning No match:      1  Card: ZZ                 ...\n*Break*\n");
}

// The polls after the last line: before the next read, in the read that
// finds the end, and once the deck has ended.  The deck is read in one
// block, and the run polls once after each of its three lines.
TEST(RunBreaks, ABreakPendingAfterTheLastLineIsHonoured) {
  for (const int poll : {3, 4, 5}) {
    FakeHost fake;
    fake.files.files["LEARN.FND"] = definitionsFileFor(kNames);
    fake.files.files["DECK"] = "CI 1\r\n\r\nZZ\r\n";
    fake.keyboard.breakWhen = breakAfter(fake.files, "read DECK", poll);
    EXPECT_EQ(runProgram(fake.host, {"deck", "out"}), 130) << poll;
    EXPECT_EQ(fake.files.files["OUT.LRN"].size(), 300u) << poll;
    EXPECT_NE(fake.display.snapshot.find("*Break*"), std::string::npos) << poll;
  }
}

// A stop from outside (the session ended) waits for no key, after a break
// or a failure report alike.  The status is what ended the run first: the
// stop's, with its line, or the failure's, with its line and no other.
TEST(RunStops, AStopFromOutsideWaitsForNoKey) {
  struct Case {
    std::string deck;
    std::string breakAfter;  // the label of the operation it comes after; none: at once
    std::string screen;
    int status;
    std::string line;  // the last on standard error
  } cases[] = {
      {"CI 1\r\n", "", "*Break*\n", 143, "cardtag: stopped by SIGTERM"},
      // The empty deck's failure comes first; the stop is seen at the wait.
      {"", "read DECK",
       failureReportShown(62, 5),
       1, "cardtag: DECK: the deck is empty"},
  };
  for (const Case& c : cases) {
    FakeHost fake;
    fake.files.files["LEARN.FND"] = definitionsFileFor(kNames);
    fake.files.files["DECK"] = c.deck;
    if (c.breakAfter.empty()) {
      fake.keyboard.breakAtPoll = 1;
    } else {
      fake.keyboard.breakWhen = breakAfter(fake.files, c.breakAfter);
    }
    fake.keyboard.console = true;
    fake.keyboard.fromKeyboard = false;
    fake.keyboard.exitStatus = 143;
    EXPECT_EQ(runProgram(fake.host, {"deck", "out"}), c.status) << c.screen;
    EXPECT_EQ(fake.keyboard.keyWaits, 0) << c.screen;
    EXPECT_EQ(fake.display.snapshot, c.screen);
    ASSERT_FALSE(fake.diagnostics.written.empty()) << c.screen;
    EXPECT_EQ(fake.diagnostics.written.back(), c.line) << c.screen;
    EXPECT_EQ(std::count_if(fake.diagnostics.written.begin(), fake.diagnostics.written.end(),
                            [](const std::string& l) { return l.starts_with("cardtag: stopped"); }),
              c.status == 143 ? 1 : 0)
        << c.screen;
    EXPECT_EQ(fake.files.files["OUT.LRN"], "") << "emptied as at every end after the opens";
  }
}

// A stop that comes once the run has ended another way leaves that end's
// status and its line, and no `stopped by` line: one during the key wait
// of a failure report at the console, one pending when a refused command
// line (which asks the keyboard nothing) has written its screen.
TEST(RunStops, AStopAfterAnotherEndLeavesThatEndsStatusAndLine) {
  struct Case {
    std::string label;
    std::vector<std::string> arguments;
    bool duringKeyWait;  // else pending from the first question on
    int status;
    std::string line;
  } cases[] = {
      {"an empty deck's report", {"deck", "out"}, true, 1, "cardtag: DECK: the deck is empty"},
      {"no words", {}, false, 2, commandLineDiagnostic(CommandMessage::notTwoWords, "")},
  };
  for (const Case& c : cases) {
    FakeHost fake;
    fake.files.files["LEARN.FND"] = definitionsFileFor(kNames);
    fake.files.files["DECK"] = "";
    fake.keyboard.console = true;
    fake.keyboard.fromKeyboard = false;
    fake.keyboard.exitStatus = 143;
    if (c.duringKeyWait) {
      fake.keyboard.breakWhen = [&keyboard = fake.keyboard] { return keyboard.keyWaits > 0; };
    } else {
      fake.keyboard.breakAtPoll = 1;
    }
    EXPECT_EQ(runProgram(fake.host, c.arguments), c.status) << c.label;
    EXPECT_EQ(fake.keyboard.keyWaits, c.duringKeyWait ? 1 : 0) << c.label;
    EXPECT_EQ(fake.diagnostics.written, std::vector<std::string>{c.line}) << c.label;
  }
}

// A stop that ends a wait of the host's (for the output's reader, at its
// open or a write) comes as the answer of that operation: whichever
// operation gives it, the run ends as a break does, with whole lines.
TEST_F(RunTest, AStopThatEndsAHostsWaitEndsTheRunAsABreak) {
  std::string deck;
  for (int i = 0; i < 2000; ++i) deck += "CI " + std::to_string(i) + "\r\n";
  fake_.files.files["DECK"] = deck;
  fake_.files.readLimit = 20000;
  ASSERT_EQ(run(), 0);
  const std::string complete = fake_.files.files["OUT.LRN"];
  const int operations = fake_.files.operations;
  int breaks = 0;
  for (int n = 1; n <= operations; ++n) {
    FakeHost stopped;
    stopped.files.files["LEARN.FND"] = definitionsFileFor(kNames);
    stopped.files.files["DECK"] = deck;
    stopped.files.readLimit = 20000;
    stopped.files.failOperation = n;
    stopped.files.injectedCode = kBreakPending;
    stopped.keyboard.console = true;
    const int status = runProgram(stopped.host, {"deck", "out"});
    const std::string& shown = stopped.display.snapshot;
    // A probe of the search that fails is passed over: the table is then
    // not found.
    if (shown.find("Cannot find LEARN.FND") != std::string::npos) continue;
    ++breaks;
    EXPECT_EQ(status, 130) << "operation " << n << "\n" << shown;
    EXPECT_EQ(shown.find("Critical"), std::string::npos) << "operation " << n << "\n" << shown;
    EXPECT_NE(shown.find("*Break*\nHit any key to return to system\n"), std::string::npos)
        << "operation " << n << "\n" << shown;
    EXPECT_EQ(stopped.keyboard.keyWaits, 1) << "operation " << n;
    ASSERT_FALSE(stopped.diagnostics.written.empty()) << "operation " << n;
    EXPECT_EQ(stopped.diagnostics.written.back(), "cardtag: stopped by SIGINT") << "operation " << n;
    const auto out = stopped.files.files.find("OUT.LRN");
    if (out == stopped.files.files.end()) continue;
    EXPECT_EQ(out->second.size() % 100, 0u) << "operation " << n;
    EXPECT_EQ(complete.compare(0, out->second.size(), out->second), 0) << "operation " << n;
  }
  EXPECT_GT(breaks, operations / 2);
}

TEST_F(RunTest, ADeckSlowToComeShowsTheScreenBeforeEachWait) {
  fake_.files.readsWithoutData = 1;
  fake_.files.readLimit = 6;
  EXPECT_EQ(run(), 0);
  EXPECT_GE(fake_.files.waits, 2);
  EXPECT_EQ(fake_.display.flushes, fake_.files.waits);
}

TEST_F(RunTest, AFailureWhileClosingGivesTheReportWithoutTheTrapLine) {
  fake_.files.files["DECK"] = "CI\r\n";
  fake_.files.failures["close OUT.LRN"] = kDiskFull;
  EXPECT_EQ(run(), 1);
  EXPECT_EQ(screen().find("Critical"), std::string::npos);
  EXPECT_NE(screen().find("Disk full in line 0 of module CARDTAG  at address 0000:0006"),
            std::string::npos);
}

TEST_F(RunTest, InternalErrorsNeverEndTheRun) {
  fake_.files.files["LEARN.FND"] = definitionsFileFor({"A"});
  fake_.files.files["DECK"] = std::string(40, '\r');
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(fake_.files.files["OUT.LRN"].size(), 4000u);
}

// Every file operation of a run, failing in turn: the run ends with that
// code, and the output is a prefix of the complete output.
TEST_F(RunTest, EveryFileOperationFailingInTurn) {
  std::string deck;
  for (int i = 0; i < 2000; ++i) deck += (i % 3 == 0 ? "CI " : "ZZ ") + std::to_string(i) + "\r\n";
  fake_.files.files["DECK"] = deck;
  fake_.files.readLimit = 20000;
  fake_.files.readsWithoutData = 1;  // so that the waits for data fail too
  ASSERT_EQ(run(), 0);
  const std::string complete = fake_.files.files["OUT.LRN"];
  const int operations = fake_.files.operations;
  ASSERT_GT(operations, 10);
  const std::map<int, std::string> causes = {{kDeviceIoError.code(), "input/output error"},
                                             {kDiskFull.code(), "disk full"},
                                             {kPermissionDenied.code(), "the file is in use"},
                                             {kPathFileAccessError.code(), "permission denied"}};
  for (const Failure code : {kDeviceIoError, kDiskFull, kPermissionDenied, kPathFileAccessError}) {
    for (int n = 1; n <= operations; ++n) {
      FakeHost failing;
      failing.files.files["LEARN.FND"] = definitionsFileFor(kNames);
      failing.files.files["DECK"] = deck;
      failing.files.readLimit = 20000;
      failing.files.readsWithoutData = 1;
      failing.files.failOperation = n;
      failing.files.injectedCode = code;
      EXPECT_EQ(runProgram(failing.host, {"deck", "out"}), 1) << "operation " << n;
      const std::string& shown = failing.display.snapshot;
      // Each of these codes ends in the failure report; a failed probe for
      // the definitions file is passed over silently.
      EXPECT_TRUE(shown.find(std::string(failureText(code)) + " in line 0 of module") !=
                      std::string::npos ||
                  shown.find("Cannot find LEARN.FND") != std::string::npos)
          << "operation " << n << "\n"
          << shown;
      // Exactly one line on standard error tells the end, in plain words.
      ASSERT_FALSE(failing.diagnostics.written.empty()) << "operation " << n;
      const std::string& told = failing.diagnostics.written.back();
      // A file that never opened is named as typed.
      const std::string& cause = causes.at(code.code());
      // The probe refused is named after the not-found text.
      PassedOver probe;
      probe.add("LEARN.FND", code);
      EXPECT_TRUE(told == notFoundDiagnostic(exampleTable(""), probe) ||
                  told == "cardtag: DECK: " + cause || told == "cardtag: deck: " + cause ||
                  told == "cardtag: OUT.LRN: " + cause || told == "cardtag: out.LRN: " + cause ||
                  told == "cardtag: LEARN.FND: " + cause)
          << "operation " << n << ": " << told;
      for (std::size_t i = 0; i + 1 < failing.diagnostics.written.size(); ++i) {
        EXPECT_EQ(failing.diagnostics.written[i].rfind("DECK:", 0), 0u) << "operation " << n;
      }
      const auto out = failing.files.files.find("OUT.LRN");
      if (out != failing.files.files.end()) {
        EXPECT_EQ(complete.compare(0, out->second.size(), out->second), 0) << "operation " << n;
      }
    }
  }
}

TEST_F(RunTest, WarningsReachStandardErrorInOrderAndLeaveScreenAndOutputAsTheyWere) {
  fake_.files.files["LEARN.FND"] =
      definitionsFileFor({"*FREE", "BLANK_LINE", "PR_PRINT", "PR_PROGRAM"});
  fake_.files.files["DECK"] = "ZZ 9\r\nPR 1\r\n\r\n*FREE\r\ntext\r\n";
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(fake_.diagnostics.written,
            (std::vector<std::string>{
                noMatchLine("DECK", 1, "ZZ 9"),
                "DECK:2: several card types match: PR_PRINT, PR_PROGRAM",
                "DECK:5: internal error: assigned card type ASCII_LINE is not in LEARN.FND",
                "cardtag: DECK: 5 lines, 3 warnings",
            }));
  // Two pieces, not a call a warning: the warnings before the final
  // screen, the count after it.
  EXPECT_EQ(fake_.diagnostics.flushes, 2);

  FakeHost quiet;
  quiet.files.files["LEARN.FND"] = fake_.files.files["LEARN.FND"];
  quiet.files.files["DECK"] = fake_.files.files["DECK"];
  quiet.diagnostics.setOnLiveScreen(true);
  EXPECT_EQ(runProgram(quiet.host, {"deck", "out"}), 0);
  // Without the single warnings, the closing count still tells them.
  EXPECT_EQ(quiet.diagnostics.written,
            std::vector<std::string>{"cardtag: DECK: 5 lines, 3 warnings"});
  EXPECT_EQ(quiet.display.snapshot, screen());
  EXPECT_EQ(quiet.files.files["OUT.LRN"], fake_.files.files["OUT.LRN"]);
}

// Where the live screen shows the warnings, every other line is still
// written: the failing ends, and nothing at all for a clean run.
TEST_F(RunTest, WithoutWarningLinesTheEndsAreStillTold) {
  struct Case {
    std::string deck;
    int status;
    std::vector<std::string> written;
  } cases[] = {
      {"", 1, {failureDiagnostic(kInputPastEndOfFile, RunStep::convert, "DECK")}},
      {"CI 1\r\n", 0, {}},
  };
  for (const Case& c : cases) {
    FakeHost quiet;
    quiet.files.files["LEARN.FND"] = definitionsFileFor(kNames);
    quiet.files.files["DECK"] = c.deck;
    quiet.diagnostics.setOnLiveScreen(true);
    EXPECT_EQ(runProgram(quiet.host, {"deck", "out"}), c.status) << c.deck;
    EXPECT_EQ(quiet.diagnostics.written, c.written) << c.deck;
  }
}

TEST_F(RunTest, NotesAreWrittenEvenWhenWarningsAreNot) {
  fake_.files.files["DECK"] = "ZZ\nZZ\n";
  fake_.diagnostics.setOnLiveScreen(true);
  EXPECT_EQ(run(), 0);
  const std::string bareLineFeeds =
      "cardtag: DECK:1: 1 line holds line feeds that do not end a line (lines must end in CR LF; " +
      lineFeedAdvice("DECK") + ")";
  EXPECT_EQ(fake_.diagnostics.written,
            (std::vector<std::string>{"cardtag: DECK: 1 line, 1 warning", bareLineFeeds}));

  FakeHost loud;
  loud.files.files["LEARN.FND"] = "";
  loud.files.files["DECK"] = fake_.files.files["DECK"];
  EXPECT_EQ(runProgram(loud.host, {"deck", "out"}), 0);
  EXPECT_EQ(loud.diagnostics.written,
            (std::vector<std::string>{
                bareLineFeeds,
                definitionsNote("LEARN.FND", 0, 0),
            }));
}

TEST_F(RunTest, FailingEndsThatOnlyTheFakesReach) {
  // Before the deck is read: once the table has been read.
  fake_.keyboard.breakWhen = breakAfter(fake_.files, "read LEARN.FND");
  EXPECT_EQ(run(), 130);
  EXPECT_EQ(fake_.diagnostics.written.back(), "cardtag: stopped by SIGINT");

  FakeHost words;
  EXPECT_EQ(runProgram(words.host, {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"}), 1);
  EXPECT_EQ(words.diagnostics.written,
            std::vector<std::string>{"cardtag: more than 10 words on the command line"});

  FakeHost directory;
  directory.files.files["LEARN.FND"] = definitionsFileFor(kNames);
  directory.files.directories.insert("ADIR");
  EXPECT_EQ(runProgram(directory.host, {"adir", "out"}), 1);
  EXPECT_EQ(directory.diagnostics.written,
            std::vector<std::string>{"cardtag: adir: is a directory"});
}

TEST_F(RunTest, HelpAndVersionTouchNoFileAndDrawNoScreen) {
  struct Case {
    std::string tail;
    std::string start;
  } cases[] = {{"--help", "usage: cardtag DECK OUT\n"},
               {"-h", "usage: cardtag DECK OUT\n"},
               {"--version", "cardtag 1."}};
  for (const Case& c : cases) {
    FakeHost fake;
    EXPECT_EQ(runProgram(fake.host, {c.tail}), 0) << c.tail;
    EXPECT_EQ(fake.display.text.rfind(c.start, 0), 0u) << c.tail << "\n" << fake.display.text;
    EXPECT_EQ(fake.display.text.back(), '\n') << c.tail;
    EXPECT_EQ(fake.display.finishes, 0) << c.tail;
    EXPECT_EQ(fake.display.closes, 1) << c.tail;
    EXPECT_TRUE(fake.files.log.empty()) << c.tail;
    EXPECT_TRUE(fake.diagnostics.written.empty()) << c.tail;
  }
  // Only the single word (spaces around it are no part of it): anything
  // else runs, so a deck named --HELP converts.
  fake_.files.files["--HELP"] = "CI 1\r\n";
  EXPECT_EQ(run({"--help", "out"}), 0);
  EXPECT_EQ(fake_.files.files["OUT.LRN"], line("CI 1", "CI             004"));
  EXPECT_EQ(fake_.display.text, "");
  EXPECT_EQ(run({" --version ", " "}), 0);
  EXPECT_EQ(fake_.display.text.rfind("cardtag 1.", 0), 0u) << fake_.display.text;
  EXPECT_EQ(run({"--version x"}), 2);
}

TEST_F(RunTest, ARefusedStandardOutputIsAFailureThatLeavesTheOutputFileAlone) {
  fake_.display.end.refusal = "No space left on device";
  EXPECT_EQ(run(), 1);
  EXPECT_EQ(fake_.diagnostics.written.back(), "cardtag: write error: No space left on device");
  EXPECT_EQ(fake_.files.files["OUT.LRN"],
            line("CI 1", "CI             004") + line("", "BLANK_LINE     003") + line("ZZ"));
  EXPECT_EQ(run({"--help"}), 1);
  EXPECT_EQ(run({"deck"}), 2) << "a refused command line keeps its status";
}

// A closed pipe on either standard stream changes only a status that would
// be 0, to the host's own (141 on the fake); every other end keeps its
// status and its lines, and the output file is whole.
TEST(ClosedPipe, OnlyARunThatWouldEndWellTellsOfIt) {
  struct Case {
    std::string label;
    std::vector<std::string> arguments;
    bool stopped;
    int status;
  } cases[] = {
      {"converted", {"deck", "out"}, false, 141},
      {"a refused command line", {"deck"}, false, 2},
      {"a deck that is not there", {"nothere", "out"}, false, 1},
      {"stopped by Ctrl-C", {"deck", "out"}, true, 130},
  };
  for (const Case& c : cases) {
    for (const bool onStandardOutput : {true, false}) {
      const std::string label =
          c.label + (onStandardOutput ? ", standard output" : ", standard error");
      FakeHost fake;
      fake.files.files["LEARN.FND"] = definitionsFileFor(kNames);
      fake.files.files["DECK"] = "CI 1\r\n\r\nZZ\r\n";
      if (c.stopped) fake.keyboard.breakAtPoll = 1;
      (onStandardOutput ? fake.display.end.closedPipe : fake.diagnostics.pipeClosed) = true;
      EXPECT_EQ(runProgram(fake.host, c.arguments), c.status) << label;
      if (c.status == 141) {
        EXPECT_EQ(fake.files.files["OUT.LRN"],
                  line("CI 1", "CI             004") + line("", "BLANK_LINE     003") +
                      line("ZZ"))
            << label;
      } else {
        EXPECT_FALSE(fake.diagnostics.written.empty()) << label;
      }
      for (const std::string& written : fake.diagnostics.written)
        EXPECT_EQ(written.find("write error"), std::string::npos) << label << ": " << written;
    }
  }
}

}  // namespace
}  // namespace cardtag
