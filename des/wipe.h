// Erasing key material once it is no longer needed: its bytes set to zero by a write that
// the compiler must keep, though nothing reads the storage again (a plain memset before the
// end of an object's life is removed as a dead store). glibc's explicit_bzero where there
// is one; elsewhere (mingw-w64) a memset followed by a compiler barrier that claims to read
// the storage, as OpenSSL's OPENSSL_cleanse and BoringSSL do.
#pragma once

#include <cstddef>
#include <cstring>

namespace des {

// Tells the compiler that the storage at `data` is read here: the stores before it stay.
inline void KeepStores(const void* data) { __asm__ __volatile__("" : : "r"(data) : "memory"); }

inline void Wipe(void* data, std::size_t size) {
#if defined(__GLIBC__)
  explicit_bzero(data, size);
#else
  std::memset(data, 0, size);
  KeepStores(data);
#endif
}

// Wipes a whole object or array.
template <class T>
void WipeObject(T& object) {
  Wipe(&object, sizeof object);
}

}  // namespace des
