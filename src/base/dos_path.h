// DOS file names, as both hosts read them.
//
// A name may start with a drive, a letter and ":"; "\" and "/" both
// separate directories.  A name holding a byte below 32, one of
// * ? < > | " or a ":" that is not a drive's is code 64, as is the empty
// name, and so is a name whose last part is a device of DOS (CON, PRN,
// AUX, NUL, COM1 to COM9, LPT1 to LPT9, in any case, with or without an
// extension), which names no file on either host.  Which drives exist, and what a name with one
// means, is each host's business (host/posix/posix_files.h, host/windows/windows_files.h).
#pragma once

#include <string>
#include <string_view>

#include "base/failure_codes.h"

namespace cardtag {

// Splits off the drive: `drive` is its upper-case letter, or 0 when the
// name has none, and `rest` the name after it.  Code 64 for the empty name
// or a drive that is not a letter; the rest is not looked at.
[[nodiscard]] Failure splitDrive(std::string_view name, char& drive, std::string_view& rest);

// Code 64 when a byte of the name (without its drive) may not stand in a
// DOS name, or when the name is a device's (namesDosDevice).
[[nodiscard]] Failure checkNameBytes(std::string_view rest);

// True when the last part of the name, up to its first "." or ":" and
// without the spaces before that, is one of DOS's device names.
bool namesDosDevice(std::string_view name);

// Equal but for the case of a to z, as names compare on DOS file systems.
bool sameNameIgnoringCase(std::string_view a, std::string_view b);

}  // namespace cardtag
