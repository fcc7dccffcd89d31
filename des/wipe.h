// Erasing key material once it is no longer needed: its bytes set to zero by a write that
// the compiler must keep, though nothing reads the storage again (a plain memset before the
// end of an object's life is removed as a dead store). glibc's explicit_bzero where there
// is one; elsewhere (mingw-w64) a memset followed by a compiler barrier that claims to read
// the storage, so that the compiler keeps it.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>

namespace des {

// Tells the compiler that the storage at `data` is read here: the stores before it stay.
inline void KeepStores(const void* data) { __asm__ __volatile__("" : : "r"(data) : "memory"); }

inline void Wipe(void* data, std::size_t size) {
  if (size == 0) return;  // an empty buffer's storage may be none at all
#if defined(__GLIBC__)
  explicit_bzero(data, size);
#else
  std::memset(data, 0, size);
  KeepStores(data);
#endif
}

// Sets the processor's vector registers to zero: what the engine's paths, the hex codec and
// the C library's string functions last held (a key's digits, its bits, its schedule) is
// gone from them, and so from wherever the system or the dynamic linker would save them
// (a signal's frame, a lazily bound call's save area). All of them that the processor has:
// SSE's 16, AVX's full width, AVX-512's 32 and its mask registers.
void ClearVectorRegisters();

// Erases 64 KiB of the stack below the caller's frame: the frames of the calls that have
// returned, whose locals (a key's digits, a short text held inside its string, a clear PIN
// block) stay there until later calls happen to overwrite them.
// The vector registers are cleared too.
[[gnu::noinline]] inline void WipeStack() {
  char area[64 * 1024];
  Wipe(area, sizeof area);
  KeepStores(area);
  ClearVectorRegisters();
}

// Wipes a whole object or array.
template <class T>
void WipeObject(T& object) {
  Wipe(&object, sizeof object);
}

// Wipes a string's whole storage, past its end too (what a longer text left there), and
// empties it.
inline void WipeText(std::string& text) {
  Wipe(text.data(), text.capacity());
  text.clear();
}

}  // namespace des
