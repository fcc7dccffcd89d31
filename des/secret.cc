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
// Four ways to a set, so that two pages that are both in use (a stack page and a heap page
// whose numbers fall in one set) do not push each other out and have each lock asked for
// again on every use; the oldest of a set gives way.
constexpr std::size_t kSets = 64, kWays = 4;
std::atomic<std::uintptr_t> locked[kSets][kWays];
std::atomic<unsigned> nextWay[kSets];

constexpr std::uintptr_t kPage = 4096;

std::size_t SetOf(std::uintptr_t page) { return (page / kPage) % kSets; }

bool Remembered(std::uintptr_t page) {
  for (const auto& way : locked[SetOf(page)])
    if (way.load(std::memory_order_relaxed) == page) return true;
  return false;
}
void Remember(std::uintptr_t page) {
  const std::size_t set = SetOf(page);
  const unsigned way = nextWay[set].fetch_add(1, std::memory_order_relaxed) % kWays;
  locked[set][way].store(page, std::memory_order_relaxed);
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

// The stretches that live, newest first, and who is changing the list. A thread that
// makes or ends a stretch holds it a moment; a signal's handler never waits for it.
SecretStretch* g_stretches = nullptr;
std::atomic_flag g_changing = ATOMIC_FLAG_INIT;

// A stretch's header before each secret's storage, kept to 16 bytes' alignment.
constexpr std::size_t kHeader = (sizeof(SecretStretch) + 15) / 16 * 16;

}  // namespace

SecretStretch::SecretStretch(void* data, std::size_t size) : data_(data), size_(size) {
  while (g_changing.test_and_set(std::memory_order_acquire)) {
  }
  next_ = g_stretches;
  if (next_ != nullptr) next_->previous_ = this;
  g_stretches = this;
  g_changing.clear(std::memory_order_release);
}

SecretStretch::~SecretStretch() {
  while (g_changing.test_and_set(std::memory_order_acquire)) {
  }
  if (previous_ != nullptr) previous_->next_ = next_;
  if (next_ != nullptr) next_->previous_ = previous_;
  if (g_stretches == this) g_stretches = next_;
  g_changing.clear(std::memory_order_release);
}

void WipeAllSecrets() {
  for (SecretStretch* stretch = g_stretches; stretch != nullptr; stretch = stretch->next_)
    Wipe(stretch->data_, stretch->size_);
}

void* TakeSecretStorage(std::size_t size) {
  if (size > static_cast<std::size_t>(-1) - kHeader) throw std::bad_alloc();
  // The standard allocator's alignment (16 bytes here) is the vector's, after the header.
  char* block = static_cast<char*>(::operator new(kHeader + size));
  new (block) SecretStretch(block + kHeader, size);
  LockPages(block, kHeader + size);
  return block + kHeader;
}

void GiveBackSecretStorage(void* storage, std::size_t size) noexcept {
  if (storage == nullptr) return;  // an empty vector's
  char* block = static_cast<char*>(storage) - kHeader;
  Wipe(storage, size);
  reinterpret_cast<SecretStretch*>(block)->~SecretStretch();
  ::operator delete(block);  // unsized, as it was made: clang builds without sized deallocation
}

void LockPages(const void* data, std::size_t size) {
  if (data == nullptr || size == 0) return;
  const auto start = reinterpret_cast<std::uintptr_t>(data);
  const std::uintptr_t first = start & ~(kPage - 1), last = (start + size - 1) & ~(kPage - 1);
  // A few pages are looked up; a longer stretch is locked as it comes.
  constexpr std::uintptr_t kLookedUp = 8;
  const bool few = last - first < kLookedUp * kPage;
  if (few) {
    bool known = true;
    for (std::uintptr_t page = first; known && page <= last; page += kPage)
      known = Remembered(page);
    if (known) return;
  }
  LockRange(data, size);
  if (few)
    for (std::uintptr_t page = first; page <= last; page += kPage) Remember(page);
}

#if defined(__x86_64__) && !defined(__EMSCRIPTEN__)
namespace {

// The clobber lists tell the compiler that the registers change, so that it keeps nothing
// of its own in them across the clearing.
void ClearSse() {
  __asm__ __volatile__(
      "pxor %%xmm0, %%xmm0\n\tpxor %%xmm1, %%xmm1\n\tpxor %%xmm2, %%xmm2\n\t"
      "pxor %%xmm3, %%xmm3\n\tpxor %%xmm4, %%xmm4\n\tpxor %%xmm5, %%xmm5\n\t"
      "pxor %%xmm6, %%xmm6\n\tpxor %%xmm7, %%xmm7\n\tpxor %%xmm8, %%xmm8\n\t"
      "pxor %%xmm9, %%xmm9\n\tpxor %%xmm10, %%xmm10\n\tpxor %%xmm11, %%xmm11\n\t"
      "pxor %%xmm12, %%xmm12\n\tpxor %%xmm13, %%xmm13\n\tpxor %%xmm14, %%xmm14\n\t"
      "pxor %%xmm15, %%xmm15" ::
          : "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5", "xmm6", "xmm7", "xmm8", "xmm9", "xmm10",
            "xmm11", "xmm12", "xmm13", "xmm14", "xmm15");
}

// The whole width of registers 0-15.
[[gnu::target("avx")]] void ClearAvx() {
  __asm__ __volatile__("vzeroall" ::
                           : "xmm0", "xmm1", "xmm2", "xmm3", "xmm4", "xmm5", "xmm6", "xmm7", "xmm8",
                             "xmm9", "xmm10", "xmm11", "xmm12", "xmm13", "xmm14", "xmm15");
}

// Registers 16-31 and the mask registers, which vzeroall leaves as they are.
[[gnu::target("avx512f")]] void ClearAvx512() {
  __asm__ __volatile__(
      "vpxord %%zmm16, %%zmm16, %%zmm16\n\tvpxord %%zmm17, %%zmm17, %%zmm17\n\t"
      "vpxord %%zmm18, %%zmm18, %%zmm18\n\tvpxord %%zmm19, %%zmm19, %%zmm19\n\t"
      "vpxord %%zmm20, %%zmm20, %%zmm20\n\tvpxord %%zmm21, %%zmm21, %%zmm21\n\t"
      "vpxord %%zmm22, %%zmm22, %%zmm22\n\tvpxord %%zmm23, %%zmm23, %%zmm23\n\t"
      "vpxord %%zmm24, %%zmm24, %%zmm24\n\tvpxord %%zmm25, %%zmm25, %%zmm25\n\t"
      "vpxord %%zmm26, %%zmm26, %%zmm26\n\tvpxord %%zmm27, %%zmm27, %%zmm27\n\t"
      "vpxord %%zmm28, %%zmm28, %%zmm28\n\tvpxord %%zmm29, %%zmm29, %%zmm29\n\t"
      "vpxord %%zmm30, %%zmm30, %%zmm30\n\tvpxord %%zmm31, %%zmm31, %%zmm31\n\t"
      "kxorw %%k1, %%k1, %%k1\n\tkxorw %%k2, %%k2, %%k2\n\tkxorw %%k3, %%k3, %%k3\n\t"
      "kxorw %%k4, %%k4, %%k4\n\tkxorw %%k5, %%k5, %%k5\n\tkxorw %%k6, %%k6, %%k6\n\t"
      "kxorw %%k7, %%k7, %%k7" ::
          : "xmm16", "xmm17", "xmm18", "xmm19", "xmm20", "xmm21", "xmm22", "xmm23", "xmm24",
            "xmm25", "xmm26", "xmm27", "xmm28", "xmm29", "xmm30", "xmm31", "k1", "k2", "k3", "k4",
            "k5", "k6", "k7");
}

}  // namespace

void ClearVectorRegisters() {
  // Asked once: what the processor has does not change while the program runs.
  static const bool avx = __builtin_cpu_supports("avx"), avx512 = __builtin_cpu_supports("avx512f");
  if (avx512) ClearAvx512();
  if (avx) {
    ClearAvx();
  } else {
    ClearSse();
  }
}
#else
// WebAssembly's registers are the engine's own, never in the program's memory; other
// processors have the portable path alone, which uses none.
void ClearVectorRegisters() {}
#endif

}  // namespace des
