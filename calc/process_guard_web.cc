// In a web page there is nothing to ask: the program's memory is its tab's, and what a crash
// leaves and what is swapped out are the browser's to decide; a page can lock no memory.
#include "calc/process_guard.h"

namespace calc {

void GuardProcess() {}

void LockInMemory(const void*, std::size_t) {}

}  // namespace calc
