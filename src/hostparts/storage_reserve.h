// What a program does when the system refuses it storage.
//
// A refused allocation throws std::bad_alloc, and the exception itself
// needs storage.  The C++ runtime keeps a small pool for that, taken before
// main, but a process started with next to no address space may have none:
// the throw would then end the process at once, with no word of why.  So
// each program holds a reserve from the start of main, and the runtime calls
// a handler of ours at each refusal: while the reserve is held, the handler
// gives it back and throws, so that the exception has room and whoever
// catches it has storage to report with; once it is gone, the handler
// writes "PROGRAM: out of memory" straight to standard error and ends the
// process with the program's status.  Nothing ends by an abort.
#pragma once

#include <string_view>

namespace cardtag {

// Installs the handler and takes the reserve (none when even that is
// refused: the first refusal then ends the process).  `program` names the
// program in the line and must outlive it (a literal); `status` is the
// exit status of a process that ran out.  Called once, first thing in main.
void holdStorageReserve(std::string_view program, int status);

// Writes "PROGRAM: out of memory" to standard error without taking any
// storage, for a refusal that left no sink to write through; returns the
// status given to holdStorageReserve.
int reportOutOfStorage();

}  // namespace cardtag
