// Decks whose cards differ from line to line, as real decks do: the values
// after each key change on every card, so the remembered beginnings of the
// key scan meet new lines all the time; and a table whose keys are prefixes
// of each other, so that most lines match many keys.
#pragma once

#include <random>
#include <string>
#include <vector>

namespace bench {

// A deck of `lines` lines drawn from the table's keys: 90% a key, a space
// and one to eight random numbers, 5% blank, 5% unknown.  Returns its size
// in bytes.
std::size_t writeVariedDeck(std::mt19937& rng, const std::vector<std::string>& names, long lines,
                            const std::string& path);

// The table of keys that are prefixes of each other: A, AB, ABC and so on
// up to 12 letters of ABCDEFGHIJKLMNOP, six branches at each length (AB,
// AC, ..., AG), the four assigned names and ER; in key order.
std::vector<std::string> makePrefixTable();

// Lines of 1 to 14 letters of ABCDEFGHIJKLMNOP from the start, a space
// and a number.
void writePrefixDeck(std::mt19937& rng, long lines, const std::string& path);

// Runs the million-line varied deck against the 500-entry table beside the
// floor (`rounds` interleaved pairs: best walls and the median of the
// pairs' ratios), and, when valgrind is installed, counts instructions a
// line (whole process) on it, on 100,000 varied lines against tables of 1,
// 20, 100 and 500 entries made by makeTable, and on 100,000 lines of the
// prefix deck.  False when a run ended with an unexpected status.
bool benchVariedDecks(const std::string& cardtag, const std::string& floor, const std::string& dir,
                      int rounds);

}  // namespace bench
