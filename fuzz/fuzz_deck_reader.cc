// The deck reader on arbitrary bytes, against a plain byte-by-byte reading
// of the same line rules, with reads of every size and short keep limits;
// the lines that hold line feeds as well.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "convert/deck_reader.h"
#include "fakes/fake_host.h"

namespace {

struct Line {
  std::string text;
  std::uint64_t length;
};

// The rules, one byte at a time: Ctrl-Z ends the data; a NUL is a byte of
// data but no character of a line; CR ends a line unless it follows a line
// feed of the line, and takes one LF directly after it.
std::vector<Line> plainReading(const std::string& deck) {
  const std::string bytes = deck.substr(0, deck.find('\x1a'));
  std::vector<Line> lines;
  std::size_t i = 0;
  while (i < bytes.size()) {
    std::string text;
    while (i < bytes.size()) {
      const char c = bytes[i++];
      if (c == '\0') continue;
      if (c == '\r' && (text.empty() || text.back() != '\n')) {
        if (i < bytes.size() && bytes[i] == '\n') ++i;
        break;
      }
      text += c;
    }
    lines.push_back({text, text.size()});
  }
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace cardtag;
  if (size < 2) return 0;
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
    read = lines.empty() ? readFirstDeckLine(reader, line) : readDeckLine(reader, line);
    if (read != DeckRead::line) break;
    if (line.kept() > keep || line.kept() > line.length()) std::abort();
    lines.push_back({std::string(line.data(), line.kept()), line.length()});
    ++taken;
  }
  const std::vector<Line> expected = plainReading(deck);
  const LineFeedLines counted = reader.observed.lineFeedLines;
  const bool empty = read == DeckRead::failed && read.failure == kInputPastEndOfFile;
  if (empty != expected.empty()) std::abort();
  if (read != DeckRead::ended && !empty) std::abort();
  if (lines.size() != expected.size()) std::abort();
  LineFeedLines lineFeedLines;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    if (expected[i].text.find('\n') == std::string::npos) continue;
    if (lineFeedLines.count++ == 0) lineFeedLines.first = i + 1;
  }
  if (counted.count != lineFeedLines.count) std::abort();
  if (counted.first != lineFeedLines.first) std::abort();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].length != expected[i].length) std::abort();
    if (lines[i].text != expected[i].text.substr(0, keep)) std::abort();
  }
  return 0;
}
