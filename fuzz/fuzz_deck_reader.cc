// The deck reader on arbitrary bytes, against a plain byte-by-byte reading
// of the same line rules, with reads of every size and short keep limits;
// the lines that hold line feeds as well.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "convert/deck_reader.h"
#include "fakes/fake_host.h"
#include "plain_deck_reading.h"

namespace {

// `text` is cut at the keep limit while `length` counts the whole line, so the two differ for a
// long line.
struct Line {
  std::string text;
  std::uint64_t length;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace cardtag;
  // Two bytes set the limits and the rest is the deck, so an input of exactly two bytes tests an
  // empty deck.
  if (size < 2) return 0;
  // Adding 1 keeps both limits above zero: 1 to 120 bytes kept, 1 to 64 a read.
  const std::size_t keep = 1 + data[0] % 120;
  const std::size_t readLimit = 1 + data[1] % 64;
  const std::string deck(reinterpret_cast<const char*>(data) + 2, size - 2);

  FakeFileSystem fs;
  fs.files["DECK"] = deck;
  fs.readLimit = readLimit;
  fs.readsWithoutData = data[1] % 3 == 0 ? 1 : 0;
  std::unique_ptr<InputFile> file;
  if (fs.openInput("DECK", file) != kOk) std::abort();
  DeckReader reader(*file, keep);
  std::vector<Line> lines;
  DeckRead read = DeckRead::line;
  std::uint64_t taken = 0;
  reader.linesTaken = &taken;
  for (;;) {
    RawLine line;
    // Each line read is stored, so `lines` is empty only on the first call, where an empty deck is
    // a failure and not an ordinary end.
    read = lines.empty() ? readFirstDeckLine(reader, line) : readDeckLine(reader, line);
    if (read != DeckRead::line) break;
    if (line.kept() > keep || line.kept() > line.length()) std::abort();
    lines.push_back({std::string(line.data(), line.kept()), line.length()});
    ++taken;
  }
  const PlainReading expected = plainReading(deck);
  const LineFeedLines counted = reader.observed.lineFeedLines;
  const bool empty = read == DeckRead::failed && read.failure == kInputPastEndOfFile;
  if (empty != expected.lines.empty()) std::abort();
  if (read != DeckRead::ended && !empty) std::abort();
  if (lines.size() != expected.lines.size()) std::abort();
  if (counted.count != expected.lineFeedLines.count) std::abort();
  if (counted.first != expected.lineFeedLines.first) std::abort();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // With a keep limit of 3, the line `ABCDE` must give length 5 and text `ABC`.
    if (lines[i].length != expected.lines[i].size()) std::abort();
    if (lines[i].text != expected.lines[i].substr(0, keep)) std::abort();
  }
  return 0;
}
