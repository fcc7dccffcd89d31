// The window program's toolkit keeps copies of a field's text (the edit's own string as it
// grows, its undo steps, the texts it lays out) in blocks that it frees and that no code of
// ours can reach. On glibc the process therefore runs with two of the C library's documented
// memory-allocation tunables (GLIBC_TUNABLES, read as a process starts):
//   glibc.malloc.perturb      every byte of a block that is freed is overwritten;
//   glibc.malloc.tcache_count 0, so that every freed block takes that path (blocks kept in
//                             a thread's cache are not overwritten).
// glibc's own checks stay as they are (a double free still aborts, glibc.malloc.check runs),
// a block that grows is not copied for it, and a large block (mmap'd) is given back whole
// with nothing written. A program that finds them unset sets them and starts itself again,
// once, with the same arguments, before anything is read; where that cannot be done, or the
// C library is not glibc, it goes on as it is.
#pragma once

namespace app {

void EraseFreedBlocks(char** argv);

}  // namespace app
