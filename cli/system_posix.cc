#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <iterator>

#include "cli/system.h"
#include "des/secret.h"
#include "des/wipe.h"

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

namespace {

// The terminal's settings before its echo was turned off; read by the signal handlers.
termios g_echoing;
volatile std::sig_atomic_t g_echoOff = 0;
// The ending signal that came, 0 for none, and what runs before the tool ends by it.
volatile std::sig_atomic_t g_signal = 0;
void (*g_atEnd)() = nullptr;
// Set while the tool waits for input: nothing is half written then, and a signal ends it
// at once (a signal noted just before the wait would otherwise go unheard until input came).
volatile std::sig_atomic_t g_waiting = 0;
// The signals whose default action ends the program and that a person, a service manager
// or a script sends: each ends the tool after its wipes.
constexpr int kDeferredSignals[] = {SIGINT,  SIGTERM, SIGHUP,  SIGQUIT,   SIGUSR1,
                                    SIGUSR2, SIGALRM, SIGPIPE, SIGVTALRM, SIGPROF};

// What an end by a signal leaves of the secrets: nothing that lives (the secrets' storage and
// the key buffers), nothing in the vector registers, nothing in the stack below.
void WipeForAbruptEnd() {
  des::WipeAllSecrets();
  des::WipeStack();
}

// Notes the signal, to end the tool at its next whole line; while it waits for input, ends
// it now. The echo comes back at once: a prompt for a secret may be waiting.
extern "C" void NoteSignal(int signal) {
  if (g_echoOff) tcsetattr(kStandardInput, TCSANOW, &g_echoing);
  g_echoOff = 0;
  g_signal = signal;
  if (g_waiting) {
    // The wait is a system call: no secret is being made or ended, and the vector
    // registers were cleared before it (AsWaiting), so the frame of this signal holds none.
    des::WipeAllSecrets();
    std::signal(signal, SIG_DFL);
    std::raise(signal);  // delivered as the handler returns
  }
}

// Runs `wait` (a read, an open that may block) as a wait for input.
template <class Wait>
auto AsWaiting(Wait wait) {
  des::ClearVectorRegisters();  // a signal's frame saves them
  g_waiting = 1;
  EndIfSignalled();  // a signal that came before the wait
  const auto result = wait();
  const int error = errno;
  g_waiting = 0;
  errno = error;
  return result;
}

}  // namespace

void EndAtWholeLines(void (*atEnd)()) {
  g_atEnd = atEnd;
  struct sigaction noting {};
  noting.sa_handler = NoteSignal;  // no SA_RESTART: a read waiting for input is interrupted
  sigemptyset(&noting.sa_mask);
  for (const int signal : kDeferredSignals) {
    struct sigaction before {};
    // A signal that the tool's starter ignores (nohup, a background job) stays ignored.
    if (sigaction(signal, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
    sigaction(signal, &noting, nullptr);
  }
}

void EndIfSignalled() {
  static bool ending = false;  // the last writes of the end may meet a signal (SIGPIPE) again
  const int signal = g_signal;
  if (signal == 0 || ending) return;
  ending = true;
  g_signal = 0;
  g_waiting = 0;
  if (g_atEnd != nullptr) g_atEnd();
  if (g_echoOff) tcsetattr(kStandardInput, TCSANOW, &g_echoing);
  WipeForAbruptEnd();
  std::signal(signal, SIG_DFL);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  std::raise(signal);
}

int OpenForReading(const std::string& path) {
  for (;;) {  // a FIFO's open waits for its writer
    const int fd = AsWaiting([&] { return open(path.c_str(), O_RDONLY | O_CLOEXEC); });
    if (fd >= 0 || errno != EINTR) return fd;
  }
}

int CreateNewFile(const std::string& path) {
  for (;;) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0 || errno != EINTR) return fd;
  }
}

bool RemoveFile(const std::string& path) { return unlink(path.c_str()) == 0; }

bool IsStandardInput(const std::string& path, int fd) {
  struct stat file {
  }, input{};
  if (fstat(fd, &file) != 0 || fstat(kStandardInput, &input) != 0 || file.st_dev != input.st_dev ||
      file.st_ino != input.st_ino)
    return false;
  return !S_ISREG(file.st_mode) || path == "/dev/stdin" || path == "/dev/fd/0" ||
         path == "/proc/self/fd/0";
}

long Read(int fd, char* into, std::size_t size) {
  for (;;) {
    // A regular file's read ends at once; a pipe's or a terminal's waits for its writer.
    struct stat file {};
    const bool regular = fstat(fd, &file) == 0 && S_ISREG(file.st_mode);
    const ssize_t got =
        regular ? read(fd, into, size) : AsWaiting([&] { return read(fd, into, size); });
    if (got >= 0 || errno != EINTR) return static_cast<long>(got);
  }
}

int WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t wrote = write(fd, data.data(), data.size());
    if (wrote < 0) {
      if (errno == EINTR) continue;
      // A reader gone: SIGPIPE noted, the tool ends by it as it would have at once.
      if (errno == EPIPE) EndIfSignalled();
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
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// Gives the terminal its echo back, then lets the signal end the program as it would have.
extern "C" void RestoreEchoAndEnd(int signal) {
  if (g_echoOff) tcsetattr(kStandardInput, TCSANOW, &g_echoing);
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

// The ending signals that would end the tool at once while the prompt waits, their echo
// not given back: those left to their default action (the noted ones give it back).
struct sigaction g_beforePrompt[std::size(kEndingSignals)];
bool g_restoring[std::size(kEndingSignals)];

// The terminal as the prompt wants it, echo off; and SIGTSTP's action before the prompt.
termios g_silent;
struct sigaction g_beforeStop;
bool g_stopping = false;
// The prompt, asked again once the tool goes on: the shell has written over the line.
char g_prompt[64];
std::size_t g_promptSize = 0;

// Ctrl+Z at the prompt: the echo given back while the tool is stopped (a shell shows what
// is typed at it then), and taken away again once it goes on (fg); then the prompt again,
// so that what is typed after it is not shown.
extern "C" void StopWithEcho(int) {
  const int error = errno;
  if (g_echoOff) tcsetattr(kStandardInput, TCSANOW, &g_echoing);
  struct sigaction stopping {
  }, deflt{};
  sigaction(SIGTSTP, nullptr, &stopping);
  deflt.sa_handler = SIG_DFL;
  sigemptyset(&deflt.sa_mask);
  sigaction(SIGTSTP, &deflt, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  std::raise(SIGTSTP);  // stopped here until continued
  sigprocmask(SIG_BLOCK, &only, nullptr);
  sigaction(SIGTSTP, &stopping, nullptr);
  if (g_echoOff) {
    // The shell may have changed the terminal meanwhile: its settings now, echo off.
    termios now;
    if (tcgetattr(kStandardInput, &now) == 0) {
      g_echoing = now;
      now.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHOE | ECHOK | ECHONL);
      tcsetattr(kStandardInput, TCSANOW, &now);
    } else {
      tcsetattr(kStandardInput, TCSANOW, &g_silent);
    }
  }
  if (write(STDERR_FILENO, g_prompt, g_promptSize) < 0) {
    // Nowhere is left to report a failed write of standard error.
  }
  errno = error;
}

}  // namespace

SecretPrompt::SecretPrompt(std::string_view prompt) {
  if (!isatty(kStandardInput) || tcgetattr(kStandardInput, &g_echoing) != 0) return;
  termios silent = g_echoing;
  silent.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHOE | ECHOK | ECHONL);
  struct sigaction restoring {};
  restoring.sa_handler = RestoreEchoAndEnd;
  sigemptyset(&restoring.sa_mask);
  for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) {
    g_restoring[i] = sigaction(kEndingSignals[i], nullptr, &g_beforePrompt[i]) == 0 &&
                     g_beforePrompt[i].sa_handler == SIG_DFL;
    if (g_restoring[i]) sigaction(kEndingSignals[i], &restoring, nullptr);
  }
  g_silent = silent;
  g_promptSize = std::min(prompt.size(), sizeof g_prompt);
  std::memcpy(g_prompt, prompt.data(), g_promptSize);
  struct sigaction stopping {};
  stopping.sa_handler = StopWithEcho;
  sigemptyset(&stopping.sa_mask);
  g_stopping = sigaction(SIGTSTP, nullptr, &g_beforeStop) == 0 &&
               g_beforeStop.sa_handler == SIG_DFL && sigaction(SIGTSTP, &stopping, nullptr) == 0;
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
  for (std::size_t i = 0; i < std::size(kEndingSignals); ++i)
    if (g_restoring[i]) sigaction(kEndingSignals[i], &g_beforePrompt[i], nullptr);
  if (g_stopping) sigaction(SIGTSTP, &g_beforeStop, nullptr);
  g_stopping = false;
  if (write(STDERR_FILENO, "\n", 1) < 0) {
    // As above.
  }
}

}  // namespace cli::sys
