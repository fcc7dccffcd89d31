#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "cli/system.h"

namespace cli::sys {

void PrepareStandardStreams() {
  // A closed descriptor gets /dev/null opened the other way round: reading a stand-in for
  // standard input, or writing one for standard output, fails with EBADF as the closed one
  // did. In order, so that open() gives each the lowest free number, its own.
  for (const int fd : {0, 1, 2}) {
    if (fcntl(fd, F_GETFD) == -1 && errno == EBADF)
      open("/dev/null", fd == 0 ? O_WRONLY : O_RDONLY);
  }
}

int OpenForReading(const std::string& path) { return open(path.c_str(), O_RDONLY | O_CLOEXEC); }

bool IsStandardInput(int fd) {
  struct stat file {
  }, input{};
  return fstat(fd, &file) == 0 && fstat(kStandardInput, &input) == 0 &&
         file.st_dev == input.st_dev && file.st_ino == input.st_ino;
}

long Read(int fd, char* into, std::size_t size) {
  for (;;) {
    const ssize_t got = read(fd, into, size);
    if (got >= 0 || errno != EINTR) return static_cast<long>(got);
  }
}

int WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t wrote = write(fd, data.data(), data.size());
    if (wrote < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    data.remove_prefix(static_cast<std::size_t>(wrote));
  }
  return 0;
}

void Close(int fd) { close(fd); }

bool RandomBytes(unsigned char* into, std::size_t size) {
  while (size > 0) {
    const ssize_t got = getrandom(into, size, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    into += got;
    size -= static_cast<std::size_t>(got);
  }
  return true;
}

std::string Reason(int error) { return std::strerror(error); }

}  // namespace cli::sys
