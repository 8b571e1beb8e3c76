// A deck converted again: the output already holds the last run's bytes,
// which the run must empty before it writes.  The cost of that against a
// new output, for cardtag and for the floor.
#pragma once

#include <string>
#include <vector>

namespace bench {

// Runs the million-line deck of the bench's mix against `table`, onto an
// OUT.LRN that already holds 100 MB and onto a new one, and the floor both
// ways, `rounds` rounds of the four in turn, the bench pinned to two
// processors for them all; prints the medians and the median of each
// round's ratio of the existing output to the new one.  False when a run
// ended with an unexpected status.
bool benchExistingOutput(const std::string& cardtag, const std::string& floor,
                         const std::string& dir, const std::vector<std::string>& table,
                         int rounds);

}  // namespace bench
