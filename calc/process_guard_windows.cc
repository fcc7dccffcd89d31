#include <windows.h>

#include "calc/process_guard.h"
#include "des/secret.h"

namespace calc {
namespace {

// A crash ends the process at once, with the exception's code as its status: no debugger is
// offered or started (Windows' error reporting, Wine's winedbg), no report or dump of the
// memory, which may hold keys, is written.
LONG WINAPI EndAtOnce(EXCEPTION_POINTERS* exception) {
  const DWORD code = exception != nullptr && exception->ExceptionRecord != nullptr
                         ? exception->ExceptionRecord->ExceptionCode
                         : 1;
  TerminateProcess(GetCurrentProcess(), code);
  return EXCEPTION_EXECUTE_HANDLER;  // not reached
}

}  // namespace

void GuardProcess() {
  SetErrorMode(GetErrorMode() | SEM_NOGPFAULTERRORBOX);
  SetUnhandledExceptionFilter(EndAtOnce);
}

void LockInMemory(const void* data, std::size_t size) { des::LockPages(data, size); }

}  // namespace calc
