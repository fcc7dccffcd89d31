// blockwright-cli: the Calculate command from a terminal, for scripts and for checking
// results against other tools, and the key engineer's commands beside it (program.cc lists
// them all: key tools and ceremonies, known-answer files, a round-by-round trace, MACs, PIN
// blocks, DUKPT, card values, key blocks, EMV, and AES's).
#include <string>
#include <vector>

#include "calc/process_guard.h"
#include "cli/commands.h"
#include "cli/system.h"

#if defined(_WIN32)
// The wide entry point: arguments, file names among them, in Unicode whatever the code page.
int wmain(int argc, wchar_t** argv) {
  calc::GuardProcess();
  return cli::Main(cli::sys::Utf8Arguments(argc, argv), BLOCKWRIGHT_VERSION);
}
#else
int main(int argc, char** argv) {
  calc::GuardProcess();
  return cli::Main(std::vector<std::string>(argv + 1, argv + argc), BLOCKWRIGHT_VERSION);
}
#endif
