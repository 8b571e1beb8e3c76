// The decks people keep: a few thousand cards, where starting the process
// and preparing the table are most of what a user waits for.
#pragma once

#include <string>
#include <vector>

namespace bench {

// Runs, each case side by side with the floor, a 2,000-line deck against
// the 500-entry table, one against the 20-entry table, 2,000 lines whose
// values differ (varied_decks.h) against the 500-entry table and an empty deck
// against the 500-entry table, each case in a folder of its own under
// `dir` with its LEARN.FND: pairs of runs (the floor's, then cardtag's)
// taken in turn, case after case, for `rounds` rounds; prints each case's
// median wall times, the median of its pairs' ratios and, when valgrind is
// installed, the whole process's instructions of both.  False when a run
// ended with an unexpected status.
bool benchSmallDecks(const std::string& cardtag, const std::string& floor, const std::string& dir,
                     const std::vector<std::string>& big, const std::vector<std::string>& small,
                     int rounds);

}  // namespace bench
