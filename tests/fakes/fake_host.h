// In-memory stand-ins for the host, for tests.
//
// The fakes record what the program did and fail on demand: a name can be
// made to fail every open, an operation can be made to fail by its label
// ("id DECK", "lock OUT.LRN"), and the N-th file operation of a run (opens,
// reads, waits, identities, locks, emptyings, writes and closes counted
// together) can be made to fail with a chosen code, so every I/O failure
// can be driven in turn.  An open file holds the bytes its name had when it
// opened, as a file on disk does when its name is later given to another.
#pragma once

#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "host/diagnostic_sink.h"
#include "host/display.h"
#include "host/environment.h"
#include "host/files.h"
#include "host/host.h"
#include "host/keyboard.h"
#include "hostparts/snapshot_display.h"

namespace cardtag {

class FakeFileSystem : public FileSystem {
 public:
  // Files by the exact name the program uses.
  std::map<std::string, std::string> files;
  // Names that fail every open with the given code.
  std::map<std::string, Failure> openFailures;
  // Names that are directories: opening one fails with 75, "is a directory".
  std::set<std::string> directories;
  // The name the host would give each file opened by this name; a file
  // without one is named as it was opened (hostNameOf).
  std::map<std::string, std::string> hostNames;
  // Operations that fail, by label: "open NAME", "open raw NAME", "open out
  // NAME", "id NAME", "read NAME", "wait NAME", "lock NAME", "empty NAME",
  // "write NAME", "close NAME", "replace NAME" (a replacement's open),
  // "write beside NAME", "commit NAME".
  std::map<std::string, Failure> failures;
  // The operation, by the same labels, at which the host's storage runs
  // out: it throws std::bad_alloc once, as an allocation there would.
  std::string outOfMemoryAt;
  // Called after each open is logged and has succeeded, with its log entry,
  // and at each close of an output before it is logged, with its name: a
  // test changes the files there, or raises a stop.
  std::function<void(const std::string&)> afterOpen;
  std::function<void(const std::string&)> duringClose;
  // Pairs of names that are the same file (beyond equal names).
  std::map<std::string, std::string> sameFile;
  // The N-th operation (1-based) fails with injectedCode; 0 means none.
  int failOperation = 0;
  // Only the failAtCount-th operation with this label (as `failures` has
  // them) fails, with injectedCode; empty means none.
  std::string failAt;
  int failAtCount = 1;
  Failure injectedCode = kDiskFull;
  // Reads hand out at most this many bytes, to exercise block boundaries.
  std::size_t readLimit = 1 << 20;
  // Every read of an input file finds no data this many times in a row
  // before it gives data, as a slow pipe would.
  int readsWithoutData = 0;
  // Output files that another run holds locked.
  std::set<std::string> lockedElsewhere;
  // Output files on a file system that cannot lock files.
  std::set<std::string> cannotLock;
  // The file standard output and standard error are, by name (as `files`
  // has them, or another name of one, sameFile); empty: no file (a pipe, a
  // terminal).
  std::string standardOutput;
  std::string standardError;

  int operations = 0;
  int waits = 0;  // waitForData() calls
  // Operations done, by label (as `failures` has them).
  std::map<std::string, int> done;
  int count(const std::string& label) const {
    const auto found = done.find(label);
    return found == done.end() ? 0 : found->second;
  }
  // "open NAME", "open raw NAME", "open out NAME", "lock NAME",
  // "empty NAME", "close NAME", "replace NAME", "commit NAME", and
  // "abandon NAME" for a replacement that went uncommitted
  std::vector<std::string> log;
  // The names with a replacement open: its file beside, which a stop or a
  // failure must not leave behind.
  std::set<std::string> beside;
  // Whose stop a replacement answers (files.h: ReplacingFile); none when
  // null.
  Keyboard* keyboard = nullptr;

  Failure openInput(std::string_view name, std::unique_ptr<InputFile>& file) override;
  Failure openRandom(std::string_view name, std::unique_ptr<RandomFile>& file) override;
  Failure openOutput(std::string_view name, std::unique_ptr<OutputFile>& file) override;
  // As hostNames gives it; empty for a name it does not hold.
  std::string failedName(std::string_view name, bool toCreate) override;
  // Logs "replace NAME"; the bytes take the name at the commit, and until
  // then the file is as it was.
  Failure openReplacement(std::string_view name, std::unique_ptr<ReplacingFile>& file) override;
  bool standardStreamId(StandardStream stream, FileId& id) override;

  // Counts one operation, labelled as `failures` names it; the injected
  // failure when it is the chosen one or its label fails.
  Failure step(const std::string& label);
  // Logs an open, counts it, and fails it as injected or as openFailures say.
  Failure beginOpen(const std::string& what, const std::string& name);
  FileId idFor(const std::string& name) const;
  std::string hostNameOf(const std::string& name) const;
};

class FakeKeyboard : public Keyboard {
 public:
  // Ctrl-Break is pending from this poll on (1-based); 0 means never.
  int breakAtPoll = 0;
  // Or from the first poll at which this says so: a named point of the
  // run, such as breakAfter() gives.
  std::function<bool()> breakWhen;
  // What the pending stop is: Ctrl-Break by default.
  bool fromKeyboard = true;
  int exitStatus = 130;
  bool console = false;
  int polls = 0;
  int discards = 0;
  int keyWaits = 0;
  int typingHidden = 0;
  bool breakSeen = false;

  bool polledBreak() override {
    ++polls;
    if (breakWhen && !breakSeen) breakSeen = breakWhen();
    return breakSeen || (breakAtPoll != 0 && polls >= breakAtPoll);
  }
  bool breakFromKeyboard() override { return fromKeyboard; }
  int breakExitStatus() override { return exitStatus; }
  std::string_view breakCause() override { return fromKeyboard ? "SIGINT" : "SIGTERM"; }
  int closedPipeStatus() override { return 141; }
  void discardTyped() override { ++discards; }
  void waitForKey() override { ++keyWaits; }
  bool isConsole() override { return console; }
  void hideTyping() override { ++typingHidden; }
};

// A break pending from the `poll`-th poll after the first operation with
// this label ("read DECK": after the deck's first block) on.
inline std::function<bool()> breakAfter(const FakeFileSystem& fs, std::string label, int poll = 1) {
  return [&fs, label = std::move(label), poll, seen = 0]() mutable {
    return fs.count(label) > 0 && ++seen >= poll;
  };
}

class FakeEnvironment : public Environment {
 public:
  std::map<std::string, std::string> variables;
  char listSeparator = ':';
  std::string folder;  // what programFolder() answers
  std::string get(std::string_view name) override;
  char hostListSeparator() const override { return listSeparator; }
  std::string programFolder() override { return folder; }
};

class FakeDisplay : public Display {
 public:
  bool frameIsDue = false;  // what frameDue() answers
  int frameQuestions = 0;
  int flushes = 0;
  int prompts = 0;           // showKeyPrompt() calls
  std::string promptShown;   // the screen then, as a dumb terminal gets it
  int finishes = 0;
  std::string snapshot;  // the final screen, as a pipe would get it
  std::string text;      // what showText() was given
  int shows = 0;         // showText() calls
  StreamEnd end;         // what closeOutput() answers
  int closes = 0;

  bool frameDue() override {
    ++frameQuestions;
    return frameIsDue;
  }
  void flush(Screen&) override { ++flushes; }
  void showKeyPrompt(Screen& screen) override {
    ++prompts;
    promptShown = snapshotUpToPrompt(screen);
  }
  void finish(Screen& screen) override {
    ++finishes;
    snapshot = screenSnapshot(screen);
  }
  void showText(std::string_view t) override {
    ++shows;
    text += t;
  }
  StreamEnd closeOutput() override {
    ++closes;
    return end;
  }
};

// Records each line as it leaves the sink, in order.  Lines leave at a
// flush (the run flushes the warnings before the final screen, and the
// rest at its very end) or once the held lines pass kHeldBytes.
class FakeDiagnostics : public DiagnosticSink {
 public:
  FakeDiagnostics() : DiagnosticSink(false) {}
  std::vector<std::string> written;  // every line that left the sink, in order
  int flushes = 0;
  // As if standard error were the live screen's terminal.
  void setOnLiveScreen(bool on) { onLiveScreen_ = on; }
  // As if standard error's reader had gone away: every line is still
  // recorded, as the lines a closed pipe skips would be.
  bool pipeClosed = false;
  bool closedPipe() const override { return pipeClosed; }

 private:
  void send(std::string_view lines) override;
};

// All the fakes, and a Host over them.
struct FakeHost {
  FakeHost() { files.keyboard = &keyboard; }
  FakeDisplay display;
  FakeKeyboard keyboard;
  FakeFileSystem files;
  FakeEnvironment environment;
  FakeDiagnostics diagnostics;
  Host host{display, keyboard, files, environment, diagnostics};
};

}  // namespace cardtag
