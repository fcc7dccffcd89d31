#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>

#include "calc/process_guard.h"
#include "des/secret.h"

namespace calc {

void GuardProcess() {
  prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
  const rlimit none{0, 0};
  setrlimit(RLIMIT_CORE, &none);
}

void LockInMemory(const void* data, std::size_t size) { des::LockPages(data, size); }

}  // namespace calc
