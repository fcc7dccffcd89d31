#include "des/secret.h"

#include <atomic>
#include <cstdint>

#if defined(_WIN32)
#include <windows.h>
#elif !defined(__EMSCRIPTEN__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace des {
namespace {

// The pages locked so far, a few remembered: the heap hands the same blocks out again and
// again, so that most secrets land on a page already locked and cost no system call.
constexpr std::size_t kRemembered = 64;
std::atomic<std::uintptr_t> locked[kRemembered];

constexpr std::uintptr_t kPage = 4096;

bool Remembered(std::uintptr_t page) {
  return locked[(page / kPage) % kRemembered].load(std::memory_order_relaxed) == page;
}
void Remember(std::uintptr_t page) {
  locked[(page / kPage) % kRemembered].store(page, std::memory_order_relaxed);
}

void LockRange(const void* data, std::size_t size) {
#if defined(_WIN32)
  VirtualLock(const_cast<void*>(data), size);
#elif defined(__EMSCRIPTEN__)
  // A page's memory is its tab's; there is nothing to lock.
  (void)data;
  (void)size;
#else
  mlock(data, size);
#endif
}

}  // namespace

void LockPages(const void* data, std::size_t size) {
  if (data == nullptr || size == 0) return;
  const auto start = reinterpret_cast<std::uintptr_t>(data);
  const std::uintptr_t first = start & ~(kPage - 1), last = (start + size - 1) & ~(kPage - 1);
  if (first == last && Remembered(first)) return;
  LockRange(data, size);
  if (first == last) Remember(first);
}

}  // namespace des
