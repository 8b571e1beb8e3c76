// End-to-end on a real terminal: cardtag inside tmux on an 80x25 window
// must show exactly the rows that the snapshot of the same run shows with
// standard output on a pipe.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

#include "cardtable/definitions_file.h"
#include "e2e_support.h"

namespace cardtag::e2e {
namespace {

std::string capture(const std::string& command) {
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    std::size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    pclose(pipe);
  }
  return out;
}

// Rows without trailing spaces and without blank rows at the end.
std::string normalized(const std::string& screen) {
  std::istringstream in(screen);
  std::vector<std::string> rows;
  for (std::string row; std::getline(in, row);) {
    row.erase(row.find_last_not_of(' ') + 1);
    rows.push_back(row);
  }
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  std::string out;
  for (const std::string& row : rows) out += row + "\n";
  return out;
}

class TerminalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
    socket_ = "cardtag-test-" + std::to_string(getpid());
  }
  void TearDown() override { tmux("kill-server >/dev/null 2>&1"); }

  std::string tmux(const std::string& args) {
    return capture("tmux -L " + socket_ + " -f /dev/null " + args);
  }
  // Starts cardtag in a detached 80x25 window; its exit status goes to a file.
  void start(const Sandbox& box, const std::string& args) {
    const std::string command = "cd '" + box.path("") +
                                "' && env -i TERM=xterm " CARDTAG_BINARY " " + args +
                                "; echo \\$? > status; sleep 600";
    tmux("new-session -d -x 80 -y 25 -s run \"" + command + "\"");
  }
  bool waitFor(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
  }
  std::string pane() { return normalized(tmux("capture-pane -p -t run")); }

  std::string socket_;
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
    ASSERT_TRUE(waitFor([&] { return !box.read("status").empty(); })) << c.label;
    EXPECT_EQ(box.read("status"), "0\n") << c.label;
    EXPECT_EQ(pane(), normalized(piped.screen)) << c.label;
    tmux("kill-session -t run");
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
  ASSERT_TRUE(waitFor([&] { return pane() == waiting; })) << pane();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_FALSE(box.exists("status")) << "it must wait for the key";
  tmux("send-keys -t run x");
  ASSERT_TRUE(waitFor([&] { return !box.read("status").empty(); }));
  EXPECT_EQ(box.read("status"), "1\n");
  EXPECT_EQ(pane(), waiting) << "the key is not shown";
}

}  // namespace
}  // namespace cardtag::e2e
