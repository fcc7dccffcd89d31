// Every heap block is erased when it is freed, for the whole process: the C library's, the
// C++ library's and the toolkit's blocks too. Texts that held a key (a field's text as the
// toolkit keeps it, a copy made while the text grew, a read buffer) then leave nothing in
// freed memory, where no wiping of the program's own could reach them.
//
// The executable defines free, realloc and reallocarray; the dynamic linker binds every
// library's calls to these definitions, ahead of the C library's (glibc supports replacing
// its allocator this way). They erase, then hand the block to glibc's own allocator
// (__libc_free, __libc_malloc, __libc_realloc), which stays the one that allocates; malloc,
// calloc, the aligned forms and malloc_usable_size stay glibc's. Not linked into builds for
// the sanitizers, whose run-time has an allocator of its own.
#include <malloc.h>

#include <cerrno>
#include <cstddef>
#include <cstring>

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
void __libc_free(void* block);

void free(void* block) noexcept {
  if (block == nullptr) return;
  explicit_bzero(block, malloc_usable_size(block));
  __libc_free(block);
}

// A block that grows moves to a new one, and the old one is erased as it is freed; glibc's
// realloc would free it as it stands. One that shrinks stays where it is, its tail erased
// before glibc takes the tail back.
void* realloc(void* block, std::size_t size) noexcept {
  if (block == nullptr) return __libc_malloc(size);
  if (size == 0) {
    free(block);
    return nullptr;
  }
  const std::size_t usable = malloc_usable_size(block);
  if (size <= usable) {
    explicit_bzero(static_cast<char*>(block) + size, usable - size);
    return __libc_realloc(block, size);
  }
  void* moved = __libc_malloc(size);
  if (moved == nullptr) return nullptr;  // the old block stays, as realloc promises
  std::memcpy(moved, block, usable);
  free(block);
  return moved;
}

void* reallocarray(void* block, std::size_t count, std::size_t size) noexcept {
  std::size_t total;
  if (__builtin_mul_overflow(count, size, &total)) {
    errno = ENOMEM;
    return nullptr;
  }
  return realloc(block, total);
}
}
