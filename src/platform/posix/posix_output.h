// The one loop on this host that writes all of a text to a descriptor:
// standard output's channel (output_channel.h) and the output files,
// standardOutputFile() among them, are written through it.
#pragma once

#include <cstddef>

namespace cardtag {

// Writes all n bytes, retrying after interruptions.  0 when all were
// taken, or the errno of the first refusal (ENOSPC when the host took no
// byte); what was written before a refusal stays.
int writeAll(int fd, const char* data, std::size_t n);

}  // namespace cardtag
