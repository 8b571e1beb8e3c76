// The Windows build against the Linux build, side by side on random tables
// and decks: the same .LRN bytes, status, standard output and standard
// error from cardtag.exe and cardtag-table.exe under Wine as from the
// programs built for this host.  A difference is run once more under Wine
// before it fails, so that a hiccup of Wine's is told apart from a real
// difference.  CARDTAG_DIFFERENTIAL_SEED chooses another seed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <random>

#include "cardtable/definitions_file.h"
#include "e2e_support.h"

namespace cardtag::e2e {
namespace {

constexpr int kCases = 200;
// Runs under Wine at once: each waits mostly on Wine's start.
constexpr int kAtOnce = 8;

struct Outcome {
  int status = -1;
  std::string screen, errors, lrn;
  bool operator==(const Outcome&) const = default;
};

std::string describe(const Outcome& o) {
  return "status " + std::to_string(o.status) + "\n--- stdout\n" + o.screen + "--- stderr\n" +
         o.errors + "--- OUT.LRN: " + std::to_string(o.lrn.size()) + " bytes\n";
}

class Generator {
 public:
  explicit Generator(unsigned seed) : random_(seed) {}
  int below(int n) { return static_cast<int>(random_() % static_cast<unsigned>(n)); }
  char pick(const std::string& from) {
    return from[static_cast<std::size_t>(below(static_cast<int>(from.size())))];
  }

  // The assigned names, so that every run can convert, and names built of
  // a few letters, so that cards match one, several or none.
  std::vector<std::string> table() {
    std::vector<std::string> names = kSmallTableNames;
    for (int n = below(30); n > 0; --n) {
      std::string name;
      for (int k = 1 + below(6); k > 0; --k) name += pick("ABCIZ*_ 9\x82\xdb");
      names.push_back(name);
    }
    if (below(2) == 0) std::sort(names.begin(), names.end());
    return names;
  }

  std::string deck(const std::vector<std::string>& names) {
    std::string deck;
    for (int n = below(25); n > 0; --n) {
      switch (below(8)) {
        case 0:
          break;  // an empty line
        case 1:
          for (int k = below(130); k > 0; --k) deck += static_cast<char>(below(256));
          break;
        case 2:
          deck += std::string(static_cast<std::size_t>(70 + below(40)), pick("AC* "));
          break;
        default:
          deck += names[static_cast<std::size_t>(below(static_cast<int>(names.size())))];
          for (int k = below(12); k > 0; --k) deck += pick("ABCIZ 19\x01\xb0\t");
      }
      switch (below(12)) {
        case 0:
          deck += '\n';
          break;
        case 1:
          deck += '\r';
          break;
        default:
          deck += "\r\n";
      }
    }
    return deck;
  }

  std::vector<std::string> tableToolArgs() {
    switch (below(7)) {
      case 0:
        return {"list", "T.FND"};
      case 1:
        return {"check", "T.FND"};
      case 2:
        return {"explain", "T.FND", "deck"};
      case 3:
        return {"explain", below(2) ? "--warnings" : "--summary", "--json", "T.FND", "deck"};
      case 4:
        return {"compare", "T.FND", "U.FND", "deck"};
      case 5:
        return {"report", "--cards", std::to_string(below(30)), "T.FND", "deck"};
      default:
        return {"report", "--compare", "T.FND", "U.FND", "deck"};
    }
  }

 private:
  std::mt19937 random_;
};

struct Case {
  std::vector<std::string> names, other;
  std::string deck;
  std::vector<std::string> toolArgs;
};

void lay(const Sandbox& box, const Case& c) {
  box.write("LEARN.FND", definitionsFileFor(c.names));
  box.write("T.FND", definitionsFileFor(c.names));
  box.write("U.FND", definitionsFileFor(c.other));
  box.write("deck", c.deck);
}

// Text as a report page holds it.
std::string asHtml(std::string text) {
  std::string html;
  for (char c : text) {
    switch (c) {
      case '&': html += "&amp;"; break;
      case '<': html += "&lt;"; break;
      case '>': html += "&gt;"; break;
      case '"': html += "&quot;"; break;
      default: html += c;
    }
  }
  return html;
}

// The notes end in the host's own advice: the Windows build's is read as
// the Linux build's, on standard error and in a report page.  For UTF-16
// both name the byte order, but Linux's names none for a deck whose mark
// (`marked`) tells it.
std::string inLinuxWords(std::string errors, bool marked, bool page = false) {
  const auto iconv = [](const std::string& from) {
    return "iconv -f " + from + " -t CP437 deck | unix2dos > NEW.DCK";
  };
  const std::pair<std::string, std::string> advice[] = {
      {"in PowerShell, Get-Content -Encoding Unicode deck | Set-Content -Encoding OEM NEW.DCK",
       iconv(marked ? "UTF-16" : "UTF-16LE")},
      {"in PowerShell, Get-Content -Encoding BigEndianUnicode deck | Set-Content -Encoding OEM "
       "NEW.DCK",
       iconv(marked ? "UTF-16" : "UTF-16BE")},
      {"in PowerShell, Get-Content -Encoding OEM deck | Set-Content -Encoding OEM NEW.DCK",
       "convert with unix2dos"},
      {"in PowerShell, Get-Content -Encoding UTF8 deck | Set-Content -Encoding OEM NEW.DCK",
       "sed -i '1s/^\\xEF\\xBB\\xBF//' deck"},
  };
  for (auto [windows, posix] : advice) {
    if (page) {
      windows = asHtml(windows);
      posix = asHtml(posix);
    }
    for (std::size_t at = errors.find(windows); at != std::string::npos;
         at = errors.find(windows, at + posix.size()))
      errors.replace(at, windows.size(), posix);
  }
  return errors;
}

Outcome outcome(const Result& r, const Sandbox& box) {
  const std::string deck = box.read("deck");
  const bool marked = deck.starts_with("\xFF\xFE") || deck.starts_with("\xFE\xFF");
  return {r.status, inLinuxWords(r.screen, marked, true), inLinuxWords(r.errors, marked),
          box.exists("OUT.LRN") ? box.read("OUT.LRN") : "(none)"};
}

// One program on a case, in a sandbox of its own.
struct Started {
  std::unique_ptr<Sandbox> box = std::make_unique<Sandbox>();
  Running running;
};

Started startOn(const Case& c, bool tableTool, const char* binary, bool hostProgram = false) {
  Started run;
  lay(*run.box, c);
  Options options;
  options.binary = binary;
  options.hostProgram = hostProgram;
  run.running = startCardtag(
      *run.box, tableTool ? c.toolArgs : std::vector<std::string>{"deck", "out"}, options);
  return run;
}

Outcome finishOn(Started& run) {
  const Result r = finish(run.running);
  return outcome(r, *run.box);
}

TEST(Differential, TheWindowsBuildUnderWineGivesTheLinuxBytes) {
  unsigned seed = 20261225;
  if (const char* chosen = std::getenv("CARDTAG_DIFFERENTIAL_SEED"))
    seed = static_cast<unsigned>(std::strtoul(chosen, nullptr, 10));
  RecordProperty("seed", static_cast<int>(seed));
  Generator generate(seed);
  std::vector<Case> cases(kCases);
  for (Case& c : cases) {
    c.names = generate.table();
    c.other = generate.table();
    c.deck = generate.deck(c.names);
    c.toolArgs = generate.tableToolArgs();
  }
  int hiccups = 0;
  for (const bool tableTool : {false, true}) {
    const char* windows = tableTool ? CARDTAG_TABLE_BINARY : CARDTAG_BINARY;
    const char* native = tableTool ? CARDTAG_NATIVE_TABLE_BINARY : CARDTAG_NATIVE_BINARY;
    for (int first = 0; first < kCases; first += kAtOnce) {
      const int end = std::min(kCases, first + kAtOnce);
      std::vector<Started> runs;
      for (int i = first; i < end; ++i) runs.push_back(startOn(cases[i], tableTool, windows));
      for (int i = first; i < end; ++i) {
        Outcome got = finishOn(runs[static_cast<std::size_t>(i - first)]);
        Started onLinux = startOn(cases[i], tableTool, native, true);
        const Outcome expected = finishOn(onLinux);
        if (got != expected) {
          Started again = startOn(cases[i], tableTool, windows);
          got = finishOn(again);
          if (got == expected) ++hiccups;
        }
        EXPECT_TRUE(got == expected)
            << "seed " << seed << ", case " << i << (tableTool ? " (cardtag-table)" : " (cardtag)")
            << "\nLinux:\n"
            << describe(expected) << "Wine:\n"
            << describe(got);
      }
    }
  }
  RecordProperty("wine_hiccups", hiccups);
}

}  // namespace
}  // namespace cardtag::e2e
