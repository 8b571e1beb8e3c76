/*
 * Looks up the words for failure codes in kFailureRows by a linear search, with a fallback for a
 * code that has no row, and words host notes and streamed failures.
 */
#include "messages/failure_texts.h"

#include <ostream>

namespace cardtag {

namespace {

const FailureRow* rowOf(Failure code) {
  for (const FailureRow& row : kFailureRows) {
    if (row.code == code) return &row;
  }
  return nullptr;
}

}  // namespace

std::string_view failureText(Failure code) {
  const FailureRow* row = rowOf(code);
  return row != nullptr ? row->text : "Unprintable error";
}

// Empty both for a code without a row and for a row with no cause of its own; failureCause then
// falls back to failureText and the number.
std::string_view ownCause(Failure code) {
  const FailureRow* row = rowOf(code);
  return row != nullptr ? row->ownCause : std::string_view();
}

std::string_view hostNoteText(HostNote note) {
  switch (note) {
    case HostNote::none:
      return {};
    case HostNote::cannotLock:
      return "this file system cannot lock files; another run could write it at the same time";
  }
  return {};
}

std::ostream& operator<<(std::ostream& out, Failure failure) {
  out << "code " << failure.code();
  if (failure.reason() != HostReason::none) out << " (" << hostReasonText(failure.reason()) << ')';
  return out;
}

}  // namespace cardtag
