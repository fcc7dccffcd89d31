#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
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

namespace {

// The terminal's settings before its echo was turned off; read by the signal handler.
termios g_echoing;
volatile std::sig_atomic_t g_echoOff = 0;
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// Gives the terminal its echo back, then lets the signal end the program as it would have.
extern "C" void RestoreEchoAndEnd(int signal) {
  if (g_echoOff) tcsetattr(kStandardInput, TCSANOW, &g_echoing);
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

}  // namespace

SecretPrompt::SecretPrompt(std::string_view prompt) {
  if (!isatty(kStandardInput) || tcgetattr(kStandardInput, &g_echoing) != 0) return;
  termios silent = g_echoing;
  silent.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHOE | ECHOK | ECHONL);
  struct sigaction restoring {};
  restoring.sa_handler = RestoreEchoAndEnd;
  sigemptyset(&restoring.sa_mask);
  for (const int signal : kEndingSignals) sigaction(signal, &restoring, nullptr);
  g_echoOff = 1;
  if (tcsetattr(kStandardInput, TCSANOW, &silent) != 0) g_echoOff = 0;
  active_ = true;
  if (write(STDERR_FILENO, prompt.data(), prompt.size()) < 0) {
    // Nowhere is left to report a failed write of standard error.
  }
}

SecretPrompt::~SecretPrompt() {
  if (!active_) return;
  if (g_echoOff) tcsetattr(kStandardInput, TCSANOW, &g_echoing);
  g_echoOff = 0;
  for (const int signal : kEndingSignals) std::signal(signal, SIG_DFL);
  if (write(STDERR_FILENO, "\n", 1) < 0) {
    // As above.
  }
}

}  // namespace cli::sys
