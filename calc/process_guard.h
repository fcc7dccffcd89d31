// What a program that holds keys asks of its operating system: that a crash writes no image
// of its memory to disk, and that the pages of its key material stay out of swap.
#pragma once

#include <cstddef>

namespace calc {

// Called first in main, before any secret is read. On Linux the process becomes
// undumpable (PR_SET_DUMPABLE 0: no core file, and no other process of the same user may
// read its memory) and its core file size limit 0, for its children too. On Windows a
// crash ends the process at once (an unhandled-exception filter that terminates it, and
// SEM_NOGPFAULTERRORBOX): no dialog, no debugger, no error report or dump.
void GuardProcess();

// Locks the pages that hold `size` bytes at `data` in memory, where the system allows it
// (a limit on locked memory may refuse; that refusal is silent): key material kept there is
// never written to swap. The pages stay locked until the process ends.
void LockInMemory(const void* data, std::size_t size);

}  // namespace calc
