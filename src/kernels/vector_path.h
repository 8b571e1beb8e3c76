// Whether the byte kernels (byte_kernels.h) use 16-byte vector
// instructions.  Decided here and nowhere else: every x86-64 compiler
// offers SSE2, and a build with CARDTAG_PLAIN_KERNELS defined (the CMake
// option of that name) takes the plain twins everywhere, so that they are
// built and tested on the same machine as the vector path.
#pragma once

#if !defined(CARDTAG_PLAIN_KERNELS) && (defined(__SSE2__) || defined(_M_X64))
#define CARDTAG_VECTOR_KERNELS 1
#include <emmintrin.h>
#else
#define CARDTAG_VECTOR_KERNELS 0
#endif
