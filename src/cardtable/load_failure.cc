#include "cardtable/load_failure.h"

#include <cstdint>
#include <limits>

#include "cardtable/card_type_table.h"
#include "messages/failure_texts.h"

namespace cardtag {

namespace {

using Limits = std::numeric_limits<std::int32_t>;

std::string number(std::int64_t n) { return std::to_string(n); }

}  // namespace

std::string tableRefusalCause(Failure code) {
  switch (code.code()) {
    case kSubscriptOutOfRange.code():
      return "more than " + number(kMaxCardTypes) + " card types";
    case kIllegalFunctionCall.code():
      return "a card-type name longer than " + number(kMaxNameLength) + " bytes";
    case kOverflow.code():
      return "a header value out of range";
    case kBadRecordNumber.code():
      return "a negative name-block offset in the header";
    default:
      return {};
  }
}

std::string notDefinitionsRemark(Failure code, const DefinitionsHeader& header,
                                 std::string_view name) {
  const std::string block = "its header puts a name block of " + number(header.nameBlockSize) +
                            " bytes at byte " + number(header.nameBlockOffset);
  std::string found;
  switch (code.code()) {
    case kBadRecordNumber.code():
      found = block + ", before the file's start";
      break;
    case kOverflow.code():
      // An offset of 2,147,483,647 is refused before the file's size is
      // known: only the size says nothing a file could hold.
      if (header.nameBlockOffset != Limits::max())
        found = "its header gives the name block a size of " + number(header.nameBlockSize) +
                " bytes";
      break;
    case kSubscriptOutOfRange.code():
    case kIllegalFunctionCall.code():
      // The bytes past the file's end read as NUL: an empty name each,
      // which no table someone built holds 500 of.
      if (header.nameBlockHeld == 0) {
        found = block + ", past the end of the file";
      } else if (header.nameBlockHeld > 0) {
        found = block + ", of which the file holds " + number(header.nameBlockHeld);
      }
      break;
    default:
      break;
  }
  if (found.empty()) return found;
  return " (" + std::string(name) + " is not a definitions file: " + found + ")";
}

std::string refusalReason(Failure code, const DefinitionsHeader& header, std::string_view name) {
  std::string why;
  switch (code.code()) {
    case kOverflow.code():
      why = header.nameBlockOffset == Limits::max() ? "nameBlockOffset is " + number(Limits::max())
                                                    : "nameBlockSize is " + number(Limits::min());
      break;
    case kBadRecordNumber.code():
      why = "nameBlockOffset " + std::to_string(header.nameBlockOffset) + " is negative";
      break;
    case kSubscriptOutOfRange.code():
      why = "the name block holds more than " + number(kMaxCardTypes) + " entries";
      break;
    case kIllegalFunctionCall.code():
      why = "a name is longer than " + number(kMaxNameLength) + " characters";
      break;
    default:
      why = "the file cannot be read";
      break;
  }
  return why + ": cardtag ends with code " + std::to_string(code.code()) + " (" +
         std::string(failureText(code)) + ")" + notDefinitionsRemark(code, header, name);
}

std::string tableLoadNote(const DefinitionsHeader& header) {
  // What the loader makes of no names: one entry, named "", whose empty
  // key every card the scan reaches matches; the rules that assign a name
  // find none.
  constexpr std::string_view kConsequence =
      ": the table is one entry with an empty name, which every card the key scan reaches "
      "matches (tagged 001, no name), while blank and free-format cards show the "
      "internal-error block (no entry is named BLANK_LINE or ASCII_LINE)";
  std::string text;
  if (header.bytesPresent < kHeaderSize) {
    text = std::to_string(header.bytesPresent);
    text += header.bytesPresent == 1 ? " byte" : " bytes";
    text += ", shorter than its " + std::to_string(kHeaderSize) + "-byte header";
    // Only a name block left empty by the missing bytes makes the table one
    // empty name; a partial header can still point at names.
    if (header.nameBlockSize <= 1) text += kConsequence;
  } else if (header.nameBlockSize <= 1) {
    text = "the name block is empty";
    text += kConsequence;
  }
  return text;
}

}  // namespace cardtag
