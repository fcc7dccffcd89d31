// The default command: each DATA argument, or each line of standard input, is one
// calculation, and gives exactly one line of output, empty when it stops, so that results
// stay in line with their inputs.
#include <string>
#include <vector>

#include "calc/calculate.h"
#include "cli/batch.h"
#include "cli/commands.h"
#include "cli/hex_input.h"
#include "cli/messages.h"
#include "cli/options.h"
#include "cli/output.h"
#include "des/bits.h"
#include "des/wipe.h"
#include "payments/aes_tools.h"

namespace cli {
namespace {

class Calculator {
 public:
  // The key prepared once for every calculation of the run; its text is not kept.
  Calculator(const Arguments& arguments, std::string_view key, std::string_view iv)
      : batch_(key, ActionOf(arguments), KeyLengthOf(arguments).value_or(calc::kDefaultKeyLength),
               MethodOf(arguments), material_.View(), iv) {}
  Calculator(const Calculator&) = delete;
  Calculator& operator=(const Calculator&) = delete;

  // One calculation; `where` names its argument or line of standard input. Cleans `data`
  // in place.
  bool RunOne(std::string& data, const Place& where) {
    CleanHexInPlace(data);
    const calc::CalcOutcome outcome = batch_.Run(data);
    if (!outcome.messages.empty()) reporter_.Report(outcome, where.Name());
    Output::Standard().Line(outcome.strResult);
    return outcome.bCompleted;
  }

 private:
  calc::KeyBuffers material_;  // before the batch, which writes it
  calc::CalculationBatch batch_;
  Reporter reporter_;
};

// The calculation under AES: blocks of 32 digits, the IV of CBC 32 digits too.
int RunAes(const Arguments& arguments) {
  if (arguments.Has(Opt::kIv) && !arguments.Has(Opt::kCbc)) {
    Error("--iv applies to CBC only: add --cbc");
    return kUsage;
  }
  std::optional<des::Secret> key = ResolveKey(arguments);
  if (!key) return kUsage;
  const std::string iv = CleanHex(arguments.Value(Opt::kIv));
  if (arguments.Has(Opt::kIv) &&
      (iv.size() != 2 * cipher::Aes::kBlockSize || des::HexPrefixLength(iv) != iv.size())) {
    Error("--iv takes 32 hex digits for AES");
    return kUsage;
  }
  Reporter reporter;
  const int status = ForEachData(arguments.operands, [&](std::string& data, const Place& where) {
    CleanHexInPlace(data);
    const calc::CalcOutcome outcome =
        payments::AesCalculate(data, *key, ActionOf(arguments), MethodOf(arguments), iv);
    if (!outcome.messages.empty()) reporter.Report(outcome, where.Name());
    Output::Standard().Line(outcome.strResult);
    return outcome.bCompleted;
  });
  des::WipeText(*key);
  return status;
}

int Run(const Arguments& arguments) {
  if (arguments.Has(Opt::kAes)) return RunAes(arguments);
  std::optional<des::Secret> key = ResolveKey(arguments);
  const std::optional<std::string> iv = ResolveIv(arguments, true);
  if (!key || !iv) return kUsage;
  Calculator calculator(arguments, *key, *iv);
  des::WipeText(*key);  // the batch holds the key as prepared
  return ForEachData(arguments.operands, [&calculator](std::string& data, const Place& where) {
    return calculator.RunOne(data, where);
  });
}

}  // namespace

const Command& Calculation() {
  static const Command command{
      {"",
       "Encrypts or decrypts hex data with DES or triple DES (EDE), ECB or CBC, one block of 16 "
       "hex digits at a time",
       "[DATA ...]", 0, SIZE_MAX, "",
       [] {
         std::vector<Opt> options = kCalculationOptions;
         options.insert(options.begin() + 5, Opt::kAes);  // after the key lengths
         return options;
       }(),
       CalculationDefaults(),
       "Each DATA argument is one calculation; without DATA, each line of standard input is "
       "one. Each gives one line on standard output, empty when it stops, so that results stay "
       "in line with their inputs; messages go to standard error. Hex may be written with "
       "spaces or colons between digits and a leading 0x.\n"
       "A key given with -k/--key is visible to other local users in the process list: prefer "
       "--key-file FILE, which reads the key from the file's first line. With --key-file -, the "
       "key is the first line of standard input and the data lines follow it.\n"
       "With --aes, AES (FIPS 197) instead: a key of 32, 48 or 64 digits (AES-128, -192, -256) "
       "and blocks of 32 digits, ECB or CBC, the IV 32 digits.\n"
       "Options mean the same before or after a command's name. Run a command with --help, or "
       "help COMMAND, for its own options."},
      Run};
  return command;
}

}  // namespace cli
