// The messages README.md, the pages of docs/ and the manual pages quote are
// the programs' own:
// every line of standard error (`cardtag: ...`, `cardtag-table: ...`,
// `DECK:LINE: ...`) and every row-10 message they quote is one that a run
// below prints.  A changed text fails here until the documents follow.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "cardtable/definitions_file.h"
#include "e2e_support.h"
#include "hostparts/storage_reserve.h"
#include "messages/failure_texts.h"
#include "run/diagnostics.h"
#include "run/run_state.h"

namespace cardtag::e2e {
namespace {

std::string fileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string trimmed(std::string text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') + 1 - first);
}

// The beginnings that make a quoted text a message: a line of standard
// error, or a row-10 message.
bool isMessage(const std::string& text) {
  static const std::regex kMessage(
      "(cardtag|cardtag-table): .*\\S.*|[^ :]+:[0-9]+: .*|Parameters .*|Output file .*|"
      "Invalid file .*|Input file .*|ERROR: .*");
  return std::regex_match(text, kMessage);
}

// A Markdown page: the lines of its indented blocks, and what its prose quotes
// between backticks or double quotes (a quote may run over a line end).
std::vector<std::string> markdownMessages(const std::string& text) {
  std::vector<std::string> found;
  std::string prose;
  for (const std::string& line : linesOf(text)) {
    if (line.starts_with("    ")) {
      if (isMessage(trimmed(line))) found.push_back(trimmed(line));
    } else {
      prose += trimmed(line) + " ";
    }
  }
  static const std::regex kQuoted("`([^`]*)`|\"([^\"]*)\"");
  for (std::sregex_iterator it(prose.begin(), prose.end(), kQuoted), end; it != end; ++it) {
    const std::string quoted = trimmed((*it)[1].matched ? (*it)[1].str() : (*it)[2].str());
    if (isMessage(quoted)) found.push_back(quoted);
  }
  return found;
}

// The text a roff line stands for: its escapes as the characters they
// print.
std::string unescaped(std::string text) {
  static const std::pair<std::string, std::string> kEscapes[] = {
      {"\\-", "-"}, {"\\e", "\\"}, {"\\(dq", "\""}, {"\\&", ""}, {"\\ ", " "}};
  for (const auto& [from, to] : kEscapes) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at))
      text.replace(at, from.size(), to), at += to.size();
  }
  return text;
}

// A manual page: the lines of its no-fill blocks (a line that starts with
// spaces goes on the one before it), and the quoted arguments of its font
// macros and the quotes of its text.
std::vector<std::string> manualMessages(const std::string& text) {
  std::vector<std::string> found;
  bool noFill = false;
  std::vector<std::string> block;
  static const std::regex kArgument("\"([^\"]*)\"");
  for (const std::string& raw : linesOf(text)) {
    if (raw == ".nf") {
      noFill = true;
      continue;
    }
    if (raw == ".fi") {
      noFill = false;
      for (const std::string& line : block)
        if (isMessage(line)) found.push_back(line);
      block.clear();
      continue;
    }
    const std::string line = unescaped(raw);
    if (noFill) {
      if (line.starts_with(" ") && !block.empty()) {
        block.back() += " " + trimmed(line);
      } else {
        block.push_back(line);
      }
      continue;
    }
    if (raw.starts_with(".\\\"")) continue;
    for (std::sregex_iterator it(line.begin(), line.end(), kArgument), end; it != end; ++it) {
      const std::string quoted = (*it)[1].str();
      if (isMessage(quoted)) found.push_back(quoted);
    }
  }
  return found;
}

// Whether `line` is what `quoted` shows: the same text, where "..." stands
// for any text and a quote that ends in ": " or ":" is the start of the line
// (the rest is named in words beside it).
bool shows(const std::string& quoted, const std::string& line) {
  std::string pattern = quoted;
  if (pattern.ends_with(": ") || pattern.ends_with(":")) pattern += "...";
  std::size_t at = 0;
  std::size_t from = 0;
  bool first = true;
  for (;;) {
    const std::size_t gap = pattern.find("...", from);
    const std::string piece = trimmed(pattern.substr(from, gap - from));
    if (gap == std::string::npos) {
      return first ? line == piece
                   : line.size() >= at + piece.size() && line.ends_with(piece);
    }
    const std::size_t where = first ? (line.starts_with(piece) ? 0 : std::string::npos)
                                    : line.find(piece, at);
    if (where == std::string::npos) return false;
    at = where + piece.size();
    from = gap + 3;
    first = false;
  }
}

// A run of the real programs for every message the documents quote, each
// line of its standard error and each row of its screen kept.
class DocumentedMessages : public ::testing::Test {
 protected:
  void keep(const Result& r, const std::string& label) {
    for (const std::string& line : linesOf(r.errors)) printed_.push_back({asDocumented(line), label});
    for (const std::string& row : linesOf(r.screen)) printed_.push_back({trimmed(row), label});
  }
  // The documents name the example table where make install's default
  // prefix puts it; the program under test, run from its build folder,
  // names the one in the source folder.
  static std::string asDocumented(std::string line) {
    const std::string built = CARDTAG_TESTED_EXAMPLE_TABLE;
    const std::string documented = "/usr/local/share/cardtag/examples/LEARN.FND";
    if (const std::size_t at = line.find(built); at != std::string::npos) {
      line.replace(at, built.size(), documented);
    }
    return line;
  }
  Result run(const Sandbox& box, const std::vector<std::string>& args, const std::string& label,
             const Options& options = {}, const std::string& stdoutFile = "") {
    const Result r = runCardtag(box, args, options, stdoutFile);
    keep(r, label);
    return r;
  }
  std::vector<std::pair<std::string, std::string>> printed_;
};

TEST_F(DocumentedMessages, EveryQuotedMessageIsOneTheProgramsPrint) {
  SKIP_UNDER_WINE("the documents quote the Linux host's lines; a pipe and a signal");
  const std::string source = CARDTAG_SOURCE_DIR;
  Sandbox box;
  box.write("LEARN.FND",
            definitionsFileFor({"*", "*FIX", "*FREE", "BLANK_LINE", "CI", "ER", "PR_PRINT",
                                "PR_PROGRAM"}));
  // DECK: 1234 lines, 17 warnings: no match on line 17 and 15 more, several
  // matches on line 23, and on line 40 free format with no ASCII_LINE.
  std::string deck;
  for (int line = 1; line <= 1234; ++line) {
    if (line == 17) {
      deck += "ZZ 9 UNKNOWN CARD\r\n";
    } else if (line == 23) {
      deck += "PR 1\r\n";
    } else if (line == 39) {
      deck += "*FREE\r\n";
    } else if (line == 40) {
      deck += "free text\r\n";
    } else if (line == 41) {
      deck += "*FIX\r\n";
    } else if (line > 100 && line <= 114) {
      deck += "QQ " + std::to_string(line) + "\r\n";
    } else {
      deck += "CI " + std::to_string(line) + "\r\n";
    }
  }
  box.write("DECK", deck);
  EXPECT_EQ(run(box, {"DECK", "out"}, "the deck of 1234 lines").status, 0);
  {
    Sandbox example;
    example.write("LEARN.FND", fileText(source + "/examples/LEARN.FND"));
    example.write("payroll.dck", fileText(source + "/examples/payroll.dck"));
    run(example, {"payroll.dck", "payroll"}, "the example deck");
  }
  std::string app;
  for (int line = 1; line <= 10; ++line) app += "CI\r\n";
  box.write("app.dck", app + "CI 1\nCI 2\r\n");
  run(box, {"app.dck", "out"}, "a line feed in line 11");
  {
    Sandbox saved;
    saved.write("LEARN.FND", definitionsFileFor(kSmallTableNames));
    saved.write("deck.dck", "\xEF\xBB\xBF" "CI\r\n");
    run(saved, {"deck.dck", "out"}, "a deck with a UTF-8 byte-order mark");
    saved.write("deck.dck", std::string("\xFF\xFE" "C\0I\0\r\0\n\0", 10));
    run(saved, {"deck.dck", "out"}, "a UTF-16 deck");
  }
  box.mkdir("ADIR");
  run(box, {"ADIR", "out"}, "a directory as the deck");
  {
    Sandbox empty;
    empty.write("LEARN.FND", definitionsFileFor(kSmallTableNames));
    empty.write("DECK", "");
    run(empty, {"DECK", "out"}, "an empty deck");
  }
  box.write("deck.lrn", "CI\r\n");
  run(box, {"deck.lrn", "deck"}, "the output is the deck");
  run(box, {}, "no words");
  run(box, {"deck.lrn", "out.txt"}, "a bad extension");
  run(box, {"deck.lrn", "abcdefghi"}, "a long output name");
  run(box, {"deck.lrn", "sp dir/res"}, "an output name long with its folder");
  run(box, {"deck.lrn", "out"}, "standard output full", {}, "/dev/full");
  {
    Sandbox full;
    full.write("LEARN.FND", definitionsFileFor(kSmallTableNames));
    full.write("deck", "CI\r\n");
    ASSERT_EQ(::symlink("/dev/full", full.path("OUT.LRN").c_str()), 0);
    run(full, {"deck", "out"}, "the output on a full disk");
  }
  Options table;
  table.binary = CARDTAG_TABLE_BINARY;
  run(box, {"list", "LEARN.FND"}, "cardtag-table's standard output full", table, "/dev/full");
  run(box, {"list", "nosuch\\new.fnd"}, "cardtag-table: a folder that is not there", table);
  box.write("names.txt", "ZZ_ZULU\nAA_ALPHA\n");
  run(box, {"build", "names.txt", "NEW.FND"}, "cardtag-table: a name out of key order", table);
  {
    Sandbox names;
    std::string many;
    for (int i = 0; i < 501; ++i) many += "N\n";
    names.write("names.txt", many);
    run(names, {"build", "names.txt", "T.FND"}, "cardtag-table: a 501st name", table);
    ASSERT_EQ(::symlink("nothere.fnd", names.path("NEW.FND").c_str()), 0);
    names.write("few.txt", "CI\n");
    run(names, {"build", "few.txt", "NEW.FND"}, "cardtag-table: a link to nothing", table);
    std::string longer;
    for (int i = 0; i < 100; ++i) longer += "N" + std::to_string(i) + std::string(100, 'x') + "\n";
    names.write("long.txt", longer);
    Options limited = table;
    limited.fileSizeLimit = 4096;
    run(names, {"build", "long.txt", "LEARN.FND"}, "cardtag-table: a file-size limit", limited);
  }
  {
    // Names from a pipe held open: the table is being built when the
    // signal comes, once its file beside is there.
    Sandbox stopped;
    ASSERT_EQ(::mkfifo(stopped.path("names").c_str(), 0600), 0);
    Running running = startCardtag(stopped, {"build", "names", "LEARN.FND"}, table);
    std::string failure;
    const int writer = openFifoEnd(stopped.path("names"), O_WRONLY, running.pid, failure);
    ASSERT_GE(writer, 0) << failure;
    const auto beside = [&] {
      for (const auto& e : std::filesystem::directory_iterator(stopped.path("")))
        if (e.path().filename().string().starts_with(".LEARN.FND.cardtag-")) return true;
      return false;
    };
    ASSERT_TRUE(waitFor(beside, 10));
    ::kill(running.pid, SIGTERM);
    keep(finishWithin(running, std::chrono::seconds(10)), "cardtag-table build, SIGTERM");
    ::close(writer);
  }
  {
    // A standard stream that is the deck, or the table: the reason on the
    // other stream.
    Sandbox read;
    read.write("LEARN.FND", definitionsFileFor(kSmallTableNames));
    read.write("payroll.dck", "CI\r\n");
    for (const auto& [file, standardError] :
         {std::pair{"payroll.dck", false}, std::pair{"LEARN.FND", true}}) {
      Options options;
      int& fd = standardError ? options.stderrFd : options.stdoutFd;
      fd = ::open(read.path(file).c_str(), O_WRONLY | O_APPEND);
      ASSERT_GE(fd, 0);
      run(read, {"payroll.dck", "out"}, std::string("a standard stream that is ") + file, options);
      ::close(fd);
    }
    Options tool;
    tool.binary = CARDTAG_TABLE_BINARY;
    tool.stdoutFd = ::open(read.path("LEARN.FND").c_str(), O_WRONLY | O_APPEND);
    run(read, {"list", "LEARN.FND"}, "cardtag-table: standard output is the table", tool);
    ::close(tool.stdoutFd);
  }
  {
    Sandbox none;
    none.write("deck", "CI\r\n");
    none.write("OUT.LRN", std::string(2000, 'x'));
    run(none, {"deck", "out"}, "no LEARN.FND, an output that held 2000 bytes");
  }
  {
    Sandbox device;
    device.write("deck", "CI\r\n");
    ASSERT_EQ(::symlink("/dev/zero", device.path("LEARN.FND").c_str()), 0);
    run(device, {"deck", "out"}, "a device as LEARN.FND");
  }
  {
    // A deck from a pipe that never ends: the run waits for it until the
    // signal.
    ASSERT_EQ(::mkfifo(box.path("pipe").c_str(), 0600), 0);
    Running running = startCardtag(box, {"pipe", "piped"});
    std::string failure;
    const int writer = openFifoEnd(box.path("pipe"), O_WRONLY, running.pid, failure);
    ASSERT_GE(writer, 0) << failure;
    ASSERT_TRUE(waitFor([&] {
      return hasEnded(running.pid) || waitChannel(running.pid).find("poll") != std::string::npos;
    }, 10)) << "the run never waited for the deck on the pipe";
    ASSERT_FALSE(hasEnded(running.pid)) << "the run ended before it waited for the deck";
    ::kill(running.pid, SIGINT);
    keep(finishWithin(running, std::chrono::seconds(10)), "SIGINT");
    ::close(writer);
  }
  // The lines no run here can bring about cheaply, as the run formats them.
  printed_.push_back({failureDiagnostic(kOutOfStringSpace, RunStep::startUp, {}), "formatted"});
  // The table tool's, as the storage reserve writes it: its name, then the words.
  printed_.push_back({"cardtag-table: " + std::string(kOutOfMemoryWords), "formatted"});
  printed_.push_back({noteDiagnostic(HostNote::cannotLock, "OUT.LRN"), "formatted"});
  printed_.push_back(
      {failureDiagnostic(kOutOfStringSpace, RunStep::openFiles, "OUT.LRN"), "formatted"});
  printed_.push_back({failureDiagnostic(kPathFileAccessError.because(HostReason::readerGone),
                                        RunStep::convert, "OUT.LRN"),
                      "formatted"});

  std::vector<std::pair<std::string, std::string>> quoted;
  std::vector<std::string> pages = {"README.md"};
  for (const auto& entry : std::filesystem::directory_iterator(source + "/docs")) {
    if (entry.path().extension() == ".md") pages.push_back("docs/" + entry.path().filename().string());
  }
  ASSERT_GT(pages.size(), 1u) << "no page found in " << source << "/docs";
  for (const std::string& page : pages) {
    for (const std::string& m : markdownMessages(fileText(source + "/" + page)))
      quoted.push_back({m, page});
  }
  for (const std::string page : {"cardtag.1", "cardtag-table.1"}) {
    for (const std::string& m : manualMessages(fileText(source + "/man/" + page)))
      quoted.push_back({m, page});
  }
  EXPECT_GE(quoted.size(), 10u) << "the documents' messages were not found where they stand";
  for (const auto& [message, where] : quoted) {
    bool found = false;
    for (const auto& line : printed_) found = found || shows(message, line.first);
    std::string all;
    for (const auto& [line, label] : printed_) all += "  " + line + "  (" + label + ")\n";
    EXPECT_TRUE(found) << where << " quotes \"" << message << "\", which no run printed:\n" << all;
  }
}

// The matching rule, on the forms the documents use.
TEST(DocumentedMessage, MatchesItsLineAndNoOther) {
  struct Case {
    std::string quoted, line;
    bool shows;
  } cases[] = {
      {"cardtag: DECK: the deck is empty", "cardtag: DECK: the deck is empty", true},
      {"cardtag: DECK: the deck is empty", "cardtag: DECK: the deck is empty!", false},
      {"cardtag: DECK: the deck is empty", "xcardtag: DECK: the deck is empty", false},
      {"cardtag: write error:", "cardtag: write error: No space left on device", true},
      {"cardtag-table: write error: ", "cardtag-table: write error: Disk full", true},
      {"cardtag: write error:", "cardtag-table: write error: Disk full", false},
      {"Parameters required ...", "Parameters required on command line are input file", true},
      {"a .../examples/LEARN.FND or b", "a /usr/share/cardtag/examples/LEARN.FND or b", true},
      {"a .../examples/LEARN.FND or b", "a /usr/share/cardtag/examples/LEARN.FND or c", false},
  };
  for (const Case& c : cases) EXPECT_EQ(shows(c.quoted, c.line), c.shows) << c.quoted;
}

}  // namespace
}  // namespace cardtag::e2e
