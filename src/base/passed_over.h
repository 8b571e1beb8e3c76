// The candidates a search for a file passed over although something may be
// there: the host refused them for a reason other than their absence.  The
// search moves on at every refusal, as it must; this list lets standard
// error say, once nothing was found, why the file that is there was not
// taken.
//
// A value of its own, filled only by the places that pass a candidate over:
// the search's failed opens (run/definitions_search.h) and a host's own
// reasons for a candidate it could not even try (a PATH entry its code page
// cannot hold).  Nothing that succeeded carries it.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string>

#include "base/failure_codes.h"

namespace cardtag {

// Whether a refusal says only that there is nothing to open: no such file,
// no folder on its way, no such drive.  Such a candidate is not passed over
// but absent.
bool saysAbsent(Failure refusal);

struct PassedOverCandidate {
  std::string name;  // in UTF-8, as FileSystem::nameText gives it
  Failure refusal;   // what the host said, its reason included
};

// The first kShown candidates in the order they were passed over, and how
// many there were in all.
class PassedOver {
 public:
  static constexpr std::size_t kShown = 3;

  // One more candidate, refused with `refusal` (never kOk); an absent one
  // (saysAbsent) is not added.
  void add(std::string name, Failure refusal);

  std::span<const PassedOverCandidate> shown() const { return {shown_.data(), shownCount()}; }
  std::size_t count() const { return count_; }

 private:
  std::size_t shownCount() const { return count_ < kShown ? count_ : kShown; }

  std::array<PassedOverCandidate, kShown> shown_;
  std::size_t count_ = 0;
};

}  // namespace cardtag
