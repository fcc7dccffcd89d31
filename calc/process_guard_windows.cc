#include <windows.h>

#include "calc/process_guard.h"
#include "des/secret.h"

namespace calc {

void GuardProcess() { SetErrorMode(GetErrorMode() | SEM_NOGPFAULTERRORBOX); }

void LockInMemory(const void* data, std::size_t size) { des::LockPages(data, size); }

}  // namespace calc
