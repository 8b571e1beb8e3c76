// The pieces the report pages of cardtag-table are made of: text escaped
// for HTML, cards and names in their screen glyphs, and the fixed colours
// of the card types and the warning kinds.
//
// Every byte of a card or a name reaches the page as its code page 437
// glyph, as on cardtag's screen, and every character HTML gives a meaning
// to (& < > ") as its character reference: nothing a deck or a table holds
// can open or close an element, start a script or reach outside the page.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "convert/classifier.h"

namespace cardtag {

// The colours of the card types, by table number: number n has entry
// (n - 1) % size.  Light enough for black text on them.
inline constexpr std::array<std::string_view, 10> kTypePalette = {
    "#8db8e3", "#f5b06b", "#93d193", "#ee9a9a", "#c2a8e0",
    "#d0ab8f", "#f2aed6", "#cfd37a", "#8fd8dd", "#b0bccb"};

// The warning kinds' own colours, dark, for white text on them: no match,
// mults, internal error.
inline constexpr std::array<std::string_view, 3> kWarningColours = {"#c62828", "#6a1b9a",
                                                                    "#37474f"};

// Which colour a card of this outcome has on the page.  A tagged card's
// class is "pN" for palette entry N, a warned card's the kind's word
// ("no-match", "mults", "internal-error").
struct OutcomeStyle {
  std::string_view colour;
  std::string cssClass;
};
OutcomeStyle outcomeStyle(const Decision& decision);

// What tells the outcome apart from every other on the page: "tN" for the
// type numbered N, the kind's word for a warning.
std::string outcomeKey(const Decision& decision);

// The palette entry of table number n.
std::size_t paletteIndex(int number);

// The word a warning kind has in ids and classes of the page, and its name
// for people (as explain --summary names it).
std::string_view kindWord(Outcome outcome);
std::string_view kindName(Outcome outcome);

// Appends UTF-8 text with & < > " as character references.
void appendHtml(std::string& out, std::string_view text);

// Appends bytes of a card or a name as their code page 437 glyphs in UTF-8
// (control bytes as pictures, 0 as a space), escaped for HTML; with
// `trimmed`, without trailing spaces.
void appendGlyphsHtml(std::string& out, std::string_view bytes, bool trimmed = true);

}  // namespace cardtag
