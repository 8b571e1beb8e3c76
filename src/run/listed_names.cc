#include "run/listed_names.h"

#include <algorithm>
#include <cstring>

#include "base/quoted_name.h"
#include "kernels/byte_kernels.h"

namespace cardtag {

namespace {

void appendListedName(LineBuffer& out, std::string_view name) {
  if (readsAsOneName(name)) {
    out.appendGlyphs(name);
    return;
  }
  quoteName(
      name, [&](std::string_view text) { out.append(text); },
      [&](std::string_view run) { out.appendGlyphs(run); });
}

}  // namespace

void ListedNames::make(const CardTypeTable& table, int n) {
  if (!slots_) {
    // A slot for each table number, and one more: a form's bytes are read
    // a block at a time from the slot or from two bytes into it.
    // A slot's bytes past its form are copied and never shown, so the
    // slots are not cleared.
    const auto entries = static_cast<std::size_t>(table.count()) + 1;
    slots_ = std::make_unique_for_overwrite<Slot[]>(entries + 1);
    sizes_ = std::make_unique<std::uint16_t[]>(entries);
  }
  Slot& slot = slots_[static_cast<std::size_t>(n)];
  const std::string_view name = table.entry(n).name;
  // The usual name reads as one name in its own glyphs: its form is the
  // separator and its bytes.
  if (name.size() + kListSeparator.size() <= kSlot && allOwnGlyphs(name) && readsAsOneName(name)) {
    std::memcpy(slot.data(), kListSeparator.data(), kListSeparator.size());
    std::memcpy(slot.data() + kListSeparator.size(), name.data(), name.size());
    sizes_[static_cast<std::size_t>(n)] =
        static_cast<std::uint16_t>(name.size() + kListSeparator.size());
    return;
  }
  form_.clear();
  form_.append(kListSeparator);
  appendListedName(form_, name);
  const std::string_view made = form_.view();
  if (made.size() <= kSlot) {
    std::memcpy(slot.data(), made.data(), made.size());
  } else {
    const auto index = static_cast<std::uint32_t>(longer_.size());
    longer_.emplace_back(made);
    std::memcpy(slot.data(), &index, sizeof index);
  }
  // Never 0 (the separator is in every form); a long form knows its own
  // size, which may not fit.
  sizes_[static_cast<std::size_t>(n)] =
      static_cast<std::uint16_t>(std::min<std::size_t>(made.size(), 0xffff));
}

template <typename Out>
void ListedNames::appendEach(Out& out, const CardTypeTable& table, const std::int16_t* numbers,
                             int count) {
  // Made first, so that the copies below make no call.
  for (int i = 0; i < count; ++i) {
    if (!sizes_ || sizes_[static_cast<std::size_t>(numbers[i])] == 0) make(table, numbers[i]);
  }
  for (int i = 0; i < count; ++i) {
    const int n = numbers[i];
    const std::size_t size = sizes_[static_cast<std::size_t>(n)];
    const Slot& slot = slots_[static_cast<std::size_t>(n)];
    const std::size_t skip = i == 0 ? kListSeparator.size() : 0;
    if (size <= kSlot) {
      // The slot's bytes past the form are read and never shown.
      out.appendPadded(slot.data() + skip, size - skip);
    } else {
      std::uint32_t index;
      std::memcpy(&index, slot.data(), sizeof index);
      out.append(std::string_view(longer_[index]).substr(skip));
    }
  }
}

namespace {

// A kept list's text as appendEach writes it.
struct TextOut {
  std::string& text;
  void appendPadded(const char* bytes, std::size_t n) { text.append(bytes, n); }
  void append(std::string_view bytes) { text.append(bytes); }
};

}  // namespace

void ListedNames::append(DiagnosticLine& out, const CardTypeTable& table,
                         const std::int16_t* numbers, int count) {
  if (count < kKeptFrom || count > kKeptNames) {
    appendEach(out, table, numbers, count);
    return;
  }
  std::uint64_t mix = static_cast<std::uint64_t>(count);
  for (int i = 0; i < count; ++i) {
    mix = (mix + static_cast<std::uint16_t>(numbers[i])) * 0x9e3779b97f4a7c15u;
  }
  if (!lists_) lists_ = std::make_unique<KeptList[]>(std::size_t{1} << kListBits);
  KeptList& kept = lists_[mix >> (64 - kListBits)];
  if (kept.count != count || !std::equal(numbers, numbers + count, kept.numbers.begin())) {
    kept.text.clear();
    TextOut made{kept.text};
    appendEach(made, table, numbers, count);
    kept.count = count;
    std::copy(numbers, numbers + count, kept.numbers.begin());
  }
  out.append(kept.text);
}

}  // namespace cardtag
