/*
 * Maps each classifier outcome to the words, colours and classes of the page, and writes text and
 * card bytes as HTML. A tagged card is styled by its table number through the palette; the rest go
 * through one kind index that all the warning arrays share.
 */
#include "tabletool/report_html.h"

#include "base/cp437.h"

namespace cardtag {

namespace {

// The order must match kWords, kNames and kWarningColours. Callers test for tagged first, because
// here it would come out as 2, the internal error's entry.
std::size_t kindIndex(Outcome outcome) {
  switch (outcome) {
    case Outcome::noMatch:
      return 0;
    case Outcome::mults:
      return 1;
    case Outcome::internalError:
    case Outcome::tagged:
      break;
  }
  return 2;
}

}  // namespace

// Needs number >= 1. Number 10 gives 9 and number 11 gives 0 again, so types 1 and 11 share a
// colour.
std::size_t paletteIndex(int number) {
  return static_cast<std::size_t>(number - 1) % kTypePalette.size();
}

std::string_view kindWord(Outcome outcome) {
  static constexpr std::string_view kWords[] = {"no-match", "mults", "internal-error"};
  return outcome == Outcome::tagged ? "tagged" : kWords[kindIndex(outcome)];
}

std::string_view kindName(Outcome outcome) {
  static constexpr std::string_view kNames[] = {"no match", "mults", "internal error"};
  return outcome == Outcome::tagged ? "tagged" : kNames[kindIndex(outcome)];
}

OutcomeStyle outcomeStyle(const Decision& decision) {
  if (decision.outcome == Outcome::tagged) {
    const std::size_t i = paletteIndex(decision.number);
    return {kTypePalette[i], "p" + std::to_string(i)};
  }
  return {kWarningColours[kindIndex(decision.outcome)], std::string(kindWord(decision.outcome))};
}

std::string outcomeKey(const Decision& decision) {
  if (decision.outcome == Outcome::tagged) return "t" + std::to_string(decision.number);
  return std::string(kindWord(decision.outcome));
}

void appendHtml(std::string& out, std::string_view text) {
  for (char ch : text) {
    switch (ch) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += ch;
    }
  }
}

void appendGlyphsHtml(std::string& out, std::string_view bytes, bool trimmed) {
  if (trimmed) {
    // Text of spaces alone finds no end and becomes empty.
    const std::size_t end = bytes.find_last_not_of(' ');
    bytes = bytes.substr(0, end == std::string_view::npos ? 0 : end + 1);
  }
  for (char ch : bytes) {
    // Where char is signed, bytes from 0x80 up would be negative without this cast.
    const auto c = static_cast<unsigned char>(ch);
    if (isOwnGlyph(c)) {
      appendHtml(out, std::string_view(&ch, 1));
    } else {
      out += cp437Glyph(c);
    }
  }
}

}  // namespace cardtag
