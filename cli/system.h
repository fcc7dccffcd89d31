// What the command line needs of the operating system, the same on POSIX and on Windows:
// the standard streams made ready, files opened by their names, and raw reads and writes
// whose failures keep the system's reason.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace cli::sys {

// The descriptors of standard input and output.
inline constexpr int kStandardInput = 0;
inline constexpr int kStandardOutput = 1;
inline constexpr int kStandardError = 2;

// The line end of standard output: CR LF on Windows, whose standard output is written as
// bytes (binary mode), LF elsewhere.
#if defined(_WIN32)
inline constexpr std::string_view kLineEnd = "\r\n";
#else
inline constexpr std::string_view kLineEnd = "\n";
#endif

// Called once, first. Standard input and output become byte streams (on Windows, text mode
// would end the input at a Ctrl-Z byte and rewrite line ends). A standard stream that the
// caller closed gets a stand-in, so that no file the tool opens later takes its number,
// and every read or write on it still fails as on the closed stream.
void PrepareStandardStreams();

// An ending signal (SIGINT, SIGTERM, SIGHUP on POSIX) is noted rather than obeyed at once:
// the tool ends by it at its next whole line of output (EndIfSignalled), or at once when it
// is waiting for input, so that its output never ends inside a line. `atEnd` runs first,
// to write out the whole lines still buffered. On Windows Ctrl+C ends the tool at once, as
// before; each write there holds whole lines.
void EndAtWholeLines(void (*atEnd)());
// Ends the tool by the signal noted, if one came: `atEnd`, then the signal's own action,
// so that whoever started the tool sees the signal in its status.
void EndIfSignalled();

// A file opened for reading by its name (UTF-8): its descriptor, or -1 with errno set.
int OpenForReading(const std::string& path);

// A new file made for writing by its name (UTF-8), readable and writable by its owner alone
// (mode 0600 on POSIX); never one that exists: its descriptor, or -1 with errno set (EEXIST
// for a file that is there).
int CreateNewFile(const std::string& path);

// Removes the file of that name; false, with errno set, when it cannot.
bool RemoveFile(const std::string& path);

// True when `fd`, opened as `path`, is standard input's own stream, which must be read
// through standard input's own buffer: the pipe, FIFO or terminal that standard input is,
// or standard input's regular file named as standard input (/dev/stdin, /dev/fd/0,
// /proc/self/fd/0). The same regular file under a name of its own is a file like any other,
// read from its start whatever standard input has taken of it.
bool IsStandardInput(const std::string& path, int fd);

// The bytes read into `into`, 0 at the end, -1 with errno set.
long Read(int fd, char* into, std::size_t size);

// Writes all of `data`: 0, or the errno of the failure.
int WriteAll(int fd, std::string_view data);

void Close(int fd);

// `size` bytes from the operating system's random source: false when it gives none.
bool RandomBytes(unsigned char* into, std::size_t size);

#if defined(_WIN32)
// The program's arguments after its name, from wmain's UTF-16 into UTF-8.
std::vector<std::string> Utf8Arguments(int argc, wchar_t** argv);
#endif

// The system's text for an errno value ("No such file or directory").
std::string Reason(int error);

// The reading of one secret (a PIN, a key, a component) from standard input, for as long
// as the object lives. When standard input is a terminal, `prompt` goes to standard error
// and the terminal stops echoing what is typed; at the end a line end follows the prompt
// and the echo comes back, also when a signal ends the program meanwhile (SIGINT, SIGTERM,
// SIGHUP, SIGQUIT on POSIX; Ctrl+C and the console's closing on Windows). From a pipe or a
// file, nothing changes.
class SecretPrompt {
 public:
  explicit SecretPrompt(std::string_view prompt);
  ~SecretPrompt();
  SecretPrompt(const SecretPrompt&) = delete;
  SecretPrompt& operator=(const SecretPrompt&) = delete;

 private:
  bool active_ = false;
};

}  // namespace cli::sys
