// The Windows side: arguments and file names in Unicode (UTF-16 from the system, UTF-8
// inside the tool), the standard streams in binary mode, and text to a console in UTF-16.
#include <windows.h>
// bcrypt.h needs the types of windows.h: BCryptGenRandom, the system's random source.
#include <bcrypt.h>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "cli/system.h"
#include "des/wipe.h"

namespace cli::sys {
namespace {

std::wstring Wide(const std::string& text) {
  const int size =
      MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
  return wide;
}

}  // namespace

std::vector<std::string> Utf8Arguments(int argc, wchar_t** argv) {
  std::vector<std::string> words;
  for (int i = 1; i < argc; ++i) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, argv[i], -1, nullptr, 0, nullptr, nullptr);
    std::string word(static_cast<std::size_t>(size > 0 ? size - 1 : 0), '\0');
    WideCharToMultiByte(CP_UTF8, 0, argv[i], -1, word.data(), size, nullptr, nullptr);
    words.push_back(word);
  }
  return words;
}

void PrepareStandardStreams() {
  _setmode(kStandardInput, _O_BINARY);
  _setmode(kStandardOutput, _O_BINARY);
}

// Ctrl+C keeps its default action here: the tool ends at once.
void EndAtWholeLines(void (*)()) {}
void EndIfSignalled() {}

int OpenForReading(const std::string& path) {
  return _wopen(Wide(path).c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
}

int CreateNewFile(const std::string& path) {
  return _wopen(Wide(path).c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                _S_IREAD | _S_IWRITE);
}

bool RemoveFile(const std::string& path) { return _wunlink(Wide(path).c_str()) == 0; }

bool IsStandardInput(const std::string&, int) {
  return false;
}  // no /dev/stdin: "-" names standard input

long Read(int fd, char* into, std::size_t size) {
  const unsigned chunk = size > 1u << 30 ? 1u << 30 : static_cast<unsigned>(size);
  return _read(fd, into, chunk);
}

namespace {

// Text to a console goes as UTF-16 through WriteConsoleW, which shows every character
// whatever the console's code page; UTF-8 bytes would show as that code page's characters
// ("Zürich" as "ZÃ¼rich"). The copy is erased: what is written may be a key. A console
// takes some tens of thousands of characters a call at most, so the text goes in pieces,
// each cut at a line's end (the writes are whole lines, so no character is cut).
int WriteToConsole(HANDLE console, std::string_view data) {
  constexpr std::size_t kPiece = 16 * 1024;
  while (!data.empty()) {
    std::size_t size = data.size();
    if (size > kPiece) {
      const std::size_t end = data.rfind('\n', kPiece);
      size = end == std::string_view::npos ? kPiece : end + 1;
      while (size < data.size() && (static_cast<unsigned char>(data[size]) & 0xC0) == 0x80) --size;
    }
    std::wstring wide(size, L'\0');
    const int length = MultiByteToWideChar(CP_UTF8, 0, data.data(), static_cast<int>(size),
                                           wide.data(), static_cast<int>(wide.size()));
    DWORD wrote = 0;
    const BOOL ok =
        WriteConsoleW(console, wide.data(), static_cast<DWORD>(length), &wrote, nullptr);
    des::Wipe(wide.data(), wide.size() * sizeof(wchar_t));
    if (!ok) return EIO;
    data.remove_prefix(size);
  }
  return 0;
}

}  // namespace

int WriteAll(int fd, std::string_view data) {
  const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  if (DWORD mode = 0; handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode))
    return WriteToConsole(handle, data);
  while (!data.empty()) {
    const unsigned chunk = data.size() > 1u << 30 ? 1u << 30 : static_cast<unsigned>(data.size());
    const int wrote = _write(fd, data.data(), chunk);
    if (wrote < 0) {
      // A pipe whose reader has gone fails with "the pipe is being closed" on Windows and
      // "no process is on the other end" under Wine, both of which the C library calls
      // EINVAL: what POSIX calls EPIPE.
      const unsigned long system = _doserrno;
      const bool closedPipe = system == ERROR_NO_DATA || system == ERROR_PIPE_NOT_CONNECTED ||
                              system == ERROR_BROKEN_PIPE;
      return closedPipe ? EPIPE : errno;
    }
    data.remove_prefix(static_cast<std::size_t>(wrote));
  }
  return 0;
}

void Close(int fd) { _close(fd); }

bool RandomBytes(unsigned char* into, std::size_t size) {
  return BCryptGenRandom(nullptr, into, static_cast<ULONG>(size),
                         BCRYPT_USE_SYSTEM_PREFERRED_RNG) == 0;  // STATUS_SUCCESS
}

std::string Reason(int error) { return std::strerror(error); }

namespace {

// The console's input mode before its echo was turned off; read by the control handler,
// which runs on a thread of its own.
DWORD g_echoingMode = 0;
volatile LONG g_echoOff = 0;

BOOL WINAPI RestoreEcho(DWORD) {
  if (InterlockedExchange(&g_echoOff, 0) != 0)
    SetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), g_echoingMode);
  return FALSE;  // and on to the default handling, which ends the program
}

}  // namespace

SecretPrompt::SecretPrompt(std::string_view prompt) {
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  if (!GetConsoleMode(input, &g_echoingMode)) return;  // no console: a pipe or a file
  SetConsoleCtrlHandler(RestoreEcho, TRUE);
  InterlockedExchange(&g_echoOff, 1);
  if (!SetConsoleMode(input, g_echoingMode & ~static_cast<DWORD>(ENABLE_ECHO_INPUT)))
    InterlockedExchange(&g_echoOff, 0);
  active_ = true;
  DWORD wrote = 0;
  WriteFile(GetStdHandle(STD_ERROR_HANDLE), prompt.data(), static_cast<DWORD>(prompt.size()),
            &wrote, nullptr);
}

SecretPrompt::~SecretPrompt() {
  if (!active_) return;
  RestoreEcho(0);
  SetConsoleCtrlHandler(RestoreEcho, FALSE);
  DWORD wrote = 0;
  WriteFile(GetStdHandle(STD_ERROR_HANDLE), "\r\n", 2, &wrote, nullptr);
}

}  // namespace cli::sys
