// The arguments in a Windows command tail, the text after the program's
// name in the process's command line.  Shared so that every host's tests
// can run it; only the Windows host reads a tail.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace cardtag {

// The arguments of `tail`: runs of characters between spaces outside
// double quotes.  A double quote opens or closes a quoted part wherever it
// stands (`a"b c"d` is the one argument `ab cd`) and is removed; an
// unclosed quote runs to the end of the tail.  A backslash is a character
// like any other (it separates folders), and so is a tab.  A quoted part
// that is empty still makes an argument (`""` is one empty argument): the
// command line's word rule drops it, as it drops every empty one.
std::vector<std::wstring> splitCommandTail(std::wstring_view tail);

}  // namespace cardtag
