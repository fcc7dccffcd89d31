// blockwright-cli: the Calculate command from a terminal, for scripts and for checking
// results against other tools, and the key engineer's tools beside it (check values,
// parity, key components, known-answer files, a round-by-round trace).
#include <CLI/CLI.hpp>
#include <iostream>
#include <map>
#include <memory>
#include <string>

#include "cli/commands.h"
#include "cli/messages.h"
#include "des/des.h"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  CLI::App app{
      "Encrypts or decrypts hex data with DES or triple DES (EDE), ECB or CBC, one block of "
      "16 hex digits at a time.\n"
      "Each DATA argument is one calculation; without DATA, each line of standard input is "
      "one. Each gives one line on standard output, empty when it stops, so that results "
      "stay in line with their inputs; messages go to standard error. Hex may be written "
      "with spaces or colons between digits and a leading 0x.\n"
      "A key given with -k/--key is visible to other local users in the process list: "
      "prefer --key-file FILE, which reads the key from the file's first line.\n"
      "Exit status: 0 when every calculation completed, 1 when any stopped, 2 for a usage "
      "error. Run a subcommand with --help for its own options.",
      std::string(cli::kProgram)};
  // The version, and which of the engine's paths this processor runs.
  app.set_version_flag("--version", std::string(cli::kProgram) + " " BLOCKWRIGHT_VERSION +
                                        "\nengine: " + std::string(des::EnginePath()));
  app.require_subcommand(0, 1);
  // The same options on every platform: on Windows the parser would otherwise take an
  // argument that starts with '/', such as a path, for an option.
  app.allow_windows_style_options(false);

  std::unique_ptr<cli::Command> calculate = cli::AddCalculate(app);
  std::map<std::string, std::unique_ptr<cli::Command>> subcommands;
  subcommands["kcv"] = cli::AddKcv(app);
  subcommands["parity"] = cli::AddParity(app);
  subcommands["combine"] = cli::AddCombine(app);
  subcommands["check"] = cli::AddCheck(app);
  subcommands["trace"] = cli::AddTrace(app);

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForVersion& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    cli::Error(std::string(e.what()) + " (see --help)");
    return cli::kUsage;
  }
  for (const CLI::App* sub : app.get_subcommands()) {
    return subcommands.at(sub->get_name())->Run();
  }
  return calculate->Run();
}
