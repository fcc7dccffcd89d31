/* A preload for Wine's loader (LD_PRELOAD) that reports where its heap is, and can move it.
 * In each process of /usr/lib/wine/wine64 it appends "START END" to the file that
 * BLOCKWRIGHT_HEAP_LOG names: the program break as the process starts, before Wine has
 * mapped anything of its own, and as it ends. With BLOCKWRIGHT_HEAP_OVER=ADDRESS (hex) it
 * first grows the heap past that address, as the kernel's randomised placement of the heap
 * now and then does, so that the page there is taken before Wine can map it. */
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static int is_wine_loader(void) {
  char exe[256];
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) return 0;
  exe[n] = '\0';
  return strcmp(exe, "/usr/lib/wine/wine64") == 0;
}

static uintptr_t start;

__attribute__((constructor)) static void on_start(void) {
  if (!is_wine_loader()) return;
  start = (uintptr_t)sbrk(0);
  const char* over = getenv("BLOCKWRIGHT_HEAP_OVER");
  if (over != NULL) {
    const uintptr_t target = (uintptr_t)strtoull(over, NULL, 16);
    if (start < target) sbrk((intptr_t)(target - start));
  }
}

__attribute__((destructor)) static void on_end(void) {
  const char* log = getenv("BLOCKWRIGHT_HEAP_LOG");
  if (start == 0 || log == NULL) return;
  char line[64];
  const int length = snprintf(line, sizeof line, "%lx %lx\n", (unsigned long)start,
                              (unsigned long)(uintptr_t)sbrk(0));
  const int fd = open(log, O_WRONLY | O_APPEND | O_CREAT, 0600);
  if (fd < 0) return;
  const ssize_t wrote = write(fd, line, (size_t)length);
  (void)wrote; /* a line that did not make it is missed by the test */
  close(fd);
}
