#include "run/listed_names.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "fakes/fake_host.h"
#include "test_support.h"

namespace cardtag {
namespace {

// Lists of every length, drawn again and again from names shown as they
// are, quoted, as glyphs and longer than a slot, through one ListedNames:
// each is the names' forms joined by ", ", whether its forms or the whole
// list were made for an earlier one or not, and whatever list came before
// it in the same kept place.
TEST(ListedNames, EveryListIsItsNamesFormsWhateverCameBefore) {
  struct Name {
    std::string name;
    std::string shown;
  };
  std::vector<Name> names = {
      {"A_1", "A_1"},         {"B\"Q", "\"B\\\"Q\""},   {"C D", "\"C D\""},
      {"\x01" "E", "☺E"},     {"", "\"\""},             {"F,G", "\"F,G\""},
      {std::string(40, 'L'), std::string(40, 'L')},
      {std::string(31, 'M') + "\x02", std::string(31, 'M') + "☻"},
  };
  for (int i = 0; i < 60; ++i) names.push_back({"K" + std::to_string(i), "K" + std::to_string(i)});
  std::vector<std::string> raw;
  for (const Name& n : names) raw.push_back(n.name);
  const CardTypeTable table = tableOf(raw);
  ListedNames listed;
  std::mt19937 rng(38);
  std::vector<std::vector<std::int16_t>> lists;
  for (int round = 0; round < 3000; ++round) {
    if (!lists.empty() && rng() % 2 == 0) {
      lists.push_back(lists[rng() % lists.size()]);
    } else {
      std::vector<std::int16_t> list(1 + rng() % 20);
      for (std::int16_t& n : list) n = static_cast<std::int16_t>(1 + rng() % names.size());
      lists.push_back(list);
    }
    const std::vector<std::int16_t>& list = lists.back();
    std::string expected;
    for (std::size_t i = 0; i < list.size(); ++i) {
      if (i > 0) expected += ", ";
      expected += names[static_cast<std::size_t>(list[i] - 1)].shown;
    }
    FakeDiagnostics sink;
    {
      DiagnosticLine out(sink);
      listed.append(out, table, list.data(), static_cast<int>(list.size()));
    }
    sink.flush();
    ASSERT_EQ(sink.written.size(), 1u);
    ASSERT_EQ(sink.written[0], expected) << "round " << round;
  }
}

}  // namespace
}  // namespace cardtag
