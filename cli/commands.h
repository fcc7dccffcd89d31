// The commands of blockwright-cli: what each is for the parser and its help, and its run.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cli/arguments.h"

namespace cli {

struct Command {
  CommandInfo info;
  // The exit status (messages.h), given what was parsed.
  int (*run)(const Arguments& arguments);
};

// The calculation, the program's own command (no name).
const Command& Calculation();
const Command& Kcv();
const Command& Parity();
const Command& Combine();
const Command& Generate();
const Command& Check();
const Command& Trace();
const Command& Mac();
const Command& PinBlock();
const Command& Dukpt();
const Command& Cvv();
const Command& Pvv();
const Command& Ibm3624();
const Command& KeyBlock();
const Command& Emv();

// Every command, the calculation first.
const std::vector<const Command*>& AllCommands();

// The program: the words after its name parsed and the command run, its output written;
// the exit status. The version is what --version says.
int Main(const std::vector<std::string>& words, std::string_view version);

}  // namespace cli
