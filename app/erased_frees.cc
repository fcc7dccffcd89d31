#include "app/erased_frees.h"

#include <cstdlib>
#include <cstring>
#include <string>

#if defined(__GLIBC__)
#include <unistd.h>
#endif

namespace app {

void EraseFreedBlocks(char** argv) {
#if defined(__GLIBC__)
  constexpr const char* kTunables = "glibc.malloc.perturb=165:glibc.malloc.tcache_count=0";
  const char* before = std::getenv("GLIBC_TUNABLES");
  // Set already (by this program's first start, or by whoever started it): as they are, so
  // that a person's own choice (glibc.malloc.check=3, say) holds and the program never
  // starts itself twice.
  if (before != nullptr && std::strstr(before, "glibc.malloc.perturb=") != nullptr) return;
  std::string tunables = before != nullptr && *before != '\0' ? std::string(before) + ":" : "";
  tunables += kTunables;
  if (setenv("GLIBC_TUNABLES", tunables.c_str(), 1) != 0) return;
  execv("/proc/self/exe", argv);
  unsetenv("GLIBC_TUNABLES");  // the program goes on as it was started
  if (before != nullptr) setenv("GLIBC_TUNABLES", before, 1);
#else
  (void)argv;
#endif
}

}  // namespace app
