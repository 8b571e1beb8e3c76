#include "tabletool/table_tool.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "cardtable/definitions_file.h"
#include "sandbox.h"

namespace cardtag {
namespace {

class TableToolTest : public ::testing::Test {
 protected:
  std::string path(const std::string& name) const { return box_.path(name); }
  void write(const std::string& name, const std::string& bytes) const { box_.write(name, bytes); }
  std::string read(const std::string& name) const { return box_.read(name); }
  bool exists(const std::string& name) const { return box_.exists(name); }
  int tool(const std::vector<std::string>& args) {
    out_.clear();
    err_.clear();
    return runTableTool(args, out_, err_);
  }
  e2e::Sandbox box_;
  std::string out_, err_;
};

TEST_F(TableToolTest, ListShowsTheHeaderAndEveryEntryEscaped) {
  write("t.fnd", definitionsFileFor({"CI_X", std::string("T\x01", 2)}));
  EXPECT_EQ(tool({"list", path("t.fnd")}), 0);
  EXPECT_EQ(out_,
            "nameBlockOffset 80\nnameBlockSize 8\n001     2 \"CI\" \"CI_X\"\n"
            "002     2 \"T\\x01\" \"T\\x01\"\n");
}

TEST_F(TableToolTest, CheckExitsOneOnFindingsZeroWhenClean) {
  write("clean.fnd", definitionsFileFor({"*", "ASCII_LINE", "BLANK_LINE", "CI"}));
  EXPECT_EQ(tool({"check", path("clean.fnd")}), 0);
  EXPECT_EQ(out_, "");
  write("order.fnd", definitionsFileFor({"*", "ASCII_LINE", "BLANK_LINE", "CI", "B"}));
  EXPECT_EQ(tool({"check", path("order.fnd")}), 1);
  EXPECT_NE(out_.find("entry 005 \"B\" can never be matched"), std::string::npos) << out_;
  write("bad.fnd", definitionsHeader(-1, 8));
  EXPECT_EQ(tool({"check", path("bad.fnd")}), 1);
  EXPECT_EQ(
      out_,
      "header: nameBlockOffset -1 is negative: cardtag ends with code 63 (Bad record number)\n");
}

TEST_F(TableToolTest, BuildThenLoadGivesTheSameNamesAndSortIsStableByKey) {
  write("names.txt", "CI\r\nB_2\nA\nB_1\n\nZ");
  ASSERT_EQ(tool({"build", path("names.txt"), path("out.fnd")}), 0) << err_;
  EXPECT_EQ(read("out.fnd"), definitionsFileFor({"CI", "B_2", "A", "B_1", "", "Z"}));
  ASSERT_EQ(tool({"build", "--sort", path("names.txt"), path("sorted.fnd")}), 0) << err_;
  EXPECT_EQ(read("sorted.fnd"), definitionsFileFor({"", "A", "B_2", "B_1", "CI", "Z"}));
  EXPECT_EQ(tool({"list", path("sorted.fnd")}), 0);
  EXPECT_NE(out_.find("003     1 \"B\" \"B_2\"\n004     1 \"B\" \"B_1\"\n"), std::string::npos)
      << out_;
}

TEST_F(TableToolTest, BuildRefusesBadNamesAndWritesNothing) {
  std::string many;
  for (int i = 0; i < 501; ++i) many += "N\n";
  const std::string cases[] = {std::string("A\nB\0C\n", 6), many, std::string(32768, 'x') + "\n"};
  for (const std::string& names : cases) {
    write("names.txt", names);
    EXPECT_EQ(tool({"build", path("names.txt"), path("out.fnd")}), 2);
    EXPECT_NE(err_.find("cardtag-table: " + path("names.txt") + ": "), std::string::npos) << err_;
    EXPECT_FALSE(exists("out.fnd"));
  }
  EXPECT_EQ(tool({"build", path("none.txt"), path("out.fnd")}), 2);
  // The reason is the host's own words for a missing file.
  const std::string prefix = "cardtag-table: " + path("none.txt") + ": ";
  EXPECT_EQ(err_.rfind(prefix, 0), 0u) << err_;
  EXPECT_GT(err_.size(), prefix.size() + 1) << err_;
  EXPECT_EQ(err_.find('\n'), err_.size() - 1) << err_;
}

TEST_F(TableToolTest, UsageErrorsExitTwo) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{}, {"list"}, {"frob", "x"}, {"build", "--sorted", "a", "b"}}) {
    EXPECT_EQ(tool(args), 2);
    EXPECT_EQ(err_.rfind("usage: cardtag-table", 0), 0u);
  }
}

TEST_F(TableToolTest, HelpGoesToStandardOutputAndExitsZero) {
  for (const char* word : {"--help", "-h"}) {
    EXPECT_EQ(tool({word}), 0) << word;
    EXPECT_EQ(out_.rfind("usage: cardtag-table list FILE\n", 0), 0u) << word;
    EXPECT_NE(out_.find("Exit status:"), std::string::npos) << word;
    EXPECT_EQ(err_, "") << word;
  }
  EXPECT_EQ(tool({"--help", "x"}), 2);
}

TEST(ExampleTable, TheCommittedLearnFndIsTheOneTheBuildMakes) {
  auto slurp = [](const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  };
  const std::string built = slurp(std::string(CARDTAG_BUILD_DIR) + "/examples/LEARN.FND");
  ASSERT_FALSE(built.empty());
  EXPECT_EQ(slurp(std::string(CARDTAG_SOURCE_DIR) + "/examples/LEARN.FND"), built);
}

}  // namespace
}  // namespace cardtag
