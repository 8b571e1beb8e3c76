#include "base/passed_over.h"

namespace cardtag {

bool saysAbsent(Failure refusal) {
  switch (refusal.reason()) {
    case HostReason::notFound:
    case HostReason::pathNotFound:
    case HostReason::noDrive:
      return true;
    case HostReason::none:
      // The program's own refusals of a name: only a missing file, folder
      // or drive is absence.
      return refusal == kFileNotFound || refusal == kPathNotFound || refusal == kDeviceUnavailable;
    default:
      return false;
  }
}

void PassedOver::add(std::string name, Failure refusal) {
  if (refusal == kOk || saysAbsent(refusal)) return;
  if (count_ < kShown) shown_[count_] = {std::move(name), refusal};
  ++count_;
}

}  // namespace cardtag
