// The command line's parser on arbitrary words (the input split at NUL bytes), with the
// program's own commands. What it takes is what the command takes: options of its own, as
// many operands as it has room for. Whatever it says, standard error holds nothing that may
// be a key (cli::MayHoldAKey): no key, nor most of one, typed in the wrong place ever
// reaches a message.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/messages.h"
#include "fuzz_input.h"

namespace {

// What the parser says on standard error: into a file of its own for the call, read back;
// the fuzzer's own standard error before and after.
std::string Said(const std::vector<std::string>& words,
                 const std::vector<const cli::CommandInfo*>& commands,
                 std::optional<cli::Arguments>& parsed) {
  static const int file = fileno(std::tmpfile());
  static const int fuzzer = dup(STDERR_FILENO);
  std::fflush(stderr);
  FUZZ_CHECK(ftruncate(file, 0) == 0);
  dup2(file, STDERR_FILENO);
  parsed = cli::Parse(words, commands);
  std::fflush(stderr);
  dup2(fuzzer, STDERR_FILENO);
  std::string said(static_cast<std::size_t>(lseek(file, 0, SEEK_END)), '\0');
  FUZZ_CHECK(pread(file, said.data(), said.size(), 0) == static_cast<ssize_t>(said.size()));
  return said;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> words(1);
  for (std::size_t i = 0; i < size && words.size() <= 16; ++i) {
    if (data[i] == '\0') {
      words.emplace_back();
    } else {
      words.back() += static_cast<char>(data[i]);
    }
  }
  std::vector<const cli::CommandInfo*> commands;
  for (const cli::Command* command : cli::AllCommands()) commands.push_back(&command->info);

  std::optional<cli::Arguments> parsed;
  const std::string said = Said(words, commands, parsed);
  FUZZ_CHECK(!cli::MayHoldAKey(said));
  FUZZ_CHECK(parsed.has_value() == said.empty());

  if (parsed && !parsed->Has(cli::Opt::kHelp) && !parsed->Has(cli::Opt::kVersion)) {
    const cli::CommandInfo& command = *parsed->command;
    for (std::size_t i = 0; i < cli::kOptionCount; ++i) {
      const auto option = static_cast<cli::Opt>(i);
      if (!parsed->Has(option)) continue;
      FUZZ_CHECK(std::count(command.options.begin(), command.options.end(), option) == 1);
    }
    FUZZ_CHECK(parsed->operands.size() >= command.minOperands &&
               parsed->operands.size() <= command.maxOperands);
  }
  return 0;
}
