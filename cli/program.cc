#include <string>
#include <vector>

#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/hex_input.h"
#include "cli/messages.h"
#include "cli/output.h"
#include "cli/system.h"
#include "des/des.h"
#include "des/wipe.h"
#include "payments/key_tools.h"
#include "payments/pin_block.h"

namespace cli {

const std::vector<const Command*>& AllCommands() {
  static const std::vector<const Command*> commands = {
      &Calculation(), &Kcv(),   &Parity(), &Combine(), &Generate(), &Check(),    &Trace(), &Mac(),
      &PinBlock(),    &Dukpt(), &Cvv(),    &Pvv(),     &Ibm3624(),  &KeyBlock(), &Emv()};
  return commands;
}

int Main(const std::vector<std::string>& words, std::string_view version) {
  sys::PrepareStandardStreams();
  sys::EndAtWholeLines([] { Output::Standard().Flush(); });
  const std::vector<const Command*>& runs = AllCommands();
  std::vector<const CommandInfo*> commands;
  for (const Command* command : runs) commands.push_back(&command->info);
  const std::optional<Arguments> arguments = Parse(words, commands);
  if (!arguments) return kUsage;
  Output& out = Output::Standard();
  int status = kSuccess;
  if (arguments->Has(Opt::kHelp)) {
    const std::string help = HelpText(*arguments->command, commands);
    for (std::size_t at = 0, end; at < help.size(); at = end + 1) {
      end = help.find('\n', at);
      out.Line(std::string_view(help).substr(at, end - at));
    }
  } else if (arguments->Has(Opt::kVersion)) {
    out.Line(std::string(kProgram) + " " + std::string(version));
    out.Line("engine: " + std::string(des::EnginePath()));
  } else {
    // A PAN of a PAN's shape whose last digit is not its check digit: mistyped, most likely;
    // said, never repeated, and the command goes on with it (test PANs break the rule too).
    if (arguments->Has(Opt::kPan)) {
      const std::string pan = CleanHex(arguments->Value(Opt::kPan));
      if (pan.size() >= 12 && pan.size() <= payments::kMaxPanDigits && payments::IsDecimal(pan) &&
          !payments::HasLuhnCheckDigit(pan))
        Warning("the PAN's last digit is not its check digit (Luhn): a mistyped PAN?");
    }
    for (const Command* command : runs)
      if (&command->info == arguments->command) status = command->run(*arguments);
    des::WipeStack();  // what the command's calls left of its secrets
  }
  // The output's last writes are checked too: a full disk shows only here for a short run.
  return out.Flush() ? status : kUsage;
}

}  // namespace cli
