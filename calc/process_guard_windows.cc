#include <windows.h>

#include "calc/process_guard.h"

namespace calc {

void GuardProcess() { SetErrorMode(GetErrorMode() | SEM_NOGPFAULTERRORBOX); }

void LockInMemory(const void* data, std::size_t size) {
  VirtualLock(const_cast<void*>(data), size);
}

}  // namespace calc
