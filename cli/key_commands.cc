// The key tools: kcv (the key check value), parity (odd parity of each byte, and its fix)
// and combine (key components XORed into the key, with the check values a key ceremony
// writes down).
#include <algorithm>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/hex_input.h"
#include "cli/line_reader.h"
#include "cli/messages.h"
#include "cli/options.h"
#include "cli/output.h"
#include "cli/system.h"
#include "payments/key_tools.h"

namespace cli {
namespace {

// "3, 8" for the byte numbers {3, 8}.
std::string ListOf(const std::vector<std::size_t>& numbers) {
  std::string list;
  for (const std::size_t n : numbers) list += (list.empty() ? "" : ", ") + std::to_string(n);
  return list;
}

int RunKcv(const Arguments& arguments) {
  const std::optional<std::size_t> digits =
      ResolveNumber(arguments, Opt::kDigits, payments::kMinCheckDigits, payments::kMaxCheckDigits);
  if (!digits) return kUsage;
  std::optional<des::Secret> key = ResolveKey(arguments);
  if (!key) return kUsage;
  const calc::KeyLength keyLength = KeyLengthToUse(arguments, *key);
  const calc::CalcOutcome outcome = payments::KeyCheckValue(*key, keyLength, *digits);
  Reporter().Report(outcome);
  if (!outcome.bCompleted) return StatusOf(outcome);
  // The check value of a weak key is still its check value (test keys are often weak):
  // said, and the run goes on.
  for (const std::string& weakness : payments::KeyWeaknesses(*key, keyLength)) Warning(weakness);
  Output::Standard().Line(outcome.strResult);
  return kSuccess;
}

int RunParity(const Arguments& arguments) {
  std::optional<des::Secret> key = ResolveKey(arguments);
  if (!key) return kUsage;
  if (!payments::IsWholeKey(*key)) {
    Error(std::string(Plain(calc::kBadKeyText)) + " A key has 16, 32 or 48 hex digits.");
    return StatusOf(calc::Fault::kBadKey);
  }
  const std::vector<std::size_t> even = payments::EvenParityBytes(*key);
  const std::string bytes = " (of " + std::to_string(key->size() / 2) + ")";
  Output& out = Output::Standard();
  if (arguments.Has(Opt::kFix)) {
    if (!even.empty()) Warning("even parity in bytes " + ListOf(even) + bytes + ", fixed");
    out.Line(payments::WithOddParity(*key));
  } else if (even.empty()) {
    out.Line("odd parity in every byte" + bytes);
  } else {
    out.Line("even parity in bytes " + ListOf(even) + bytes);
  }
  return even.empty() ? kSuccess : kNotAll;
}

void PrintWithCheckValue(const std::string& name, std::string_view key, std::size_t digits) {
  const calc::CalcOutcome kcv =
      payments::KeyCheckValue(key, *payments::KeyLengthFor(key.size()), digits);
  des::Secret line(name);
  line.resize(std::max<std::size_t>(name.size() + 1, 13), ' ');
  line.append(key).append("  KCV ").append(kcv.strResult);
  Output::Standard().Line(line);
}

int RunCombine(const Arguments& arguments) {
  const std::optional<std::size_t> digits =
      ResolveNumber(arguments, Opt::kDigits, payments::kMinCheckDigits, payments::kMaxCheckDigits);
  if (!digits) return kUsage;
  des::SecretList components;
  for (const std::string& operand : arguments.operands) components.emplace_back(operand);
  if (components.empty()) {
    LineReader& in = LineReader::StandardInput();
    for (des::Secret line;;) {
      // Typed at a terminal, a component is not shown.
      const sys::SecretPrompt prompt("Component " + std::to_string(components.size() + 1) + ": ");
      if (!in.NextContent(line, kKeyLineLimit)) break;
      components.push_back(std::move(line));
    }
    in.EraseGiven();
    if (!in.Fault().empty()) {
      Error("cannot read standard input: " + in.Fault());
      return kUsage;
    }
  }
  if (components.size() < 2) {
    Error("combine takes two or more components");
    return kUsage;
  }
  for (des::Secret& component : components) CleanHexInPlace(component);
  if (const std::string fault = payments::ComponentShapeFault(components); !fault.empty()) {
    Error(fault);
    return kNotAll;
  }
  const des::Secret key = *payments::CombineComponents(components);
  for (std::size_t i = 0; i < components.size(); ++i) {
    PrintWithCheckValue("component " + std::to_string(i + 1), components[i], *digits);
  }
  PrintWithCheckValue("key", key, *digits);
  // What a key ceremony must stop on: said, each by its case, and the status says no.
  const std::vector<std::string> unfit = payments::ComponentFaults(components, key);
  for (const std::string& fault : unfit) Warning(fault);
  return unfit.empty() ? kSuccess : kNotAll;
}

}  // namespace

const Command& Kcv() {
  static const Command command{
      {"kcv",
       "the key check value of a key",
       "",
       0,
       0,
       "kcv takes no operands: give the key with -k HEX or --key-file FILE",
       {Opt::kKey, Opt::kKeyFile, Opt::kSingle, Opt::kDouble, Opt::kTriple, Opt::kDigits},
       {},
       "The check value is a block of zeros encrypted under the key as a calculation uses it, "
       "and of that its first digits. The key length follows the key's own length unless one "
       "is chosen."},
      RunKcv};
  return command;
}

const Command& Parity() {
  static const Command command{
      {"parity",
       "odd parity of each byte of a key, and its fix",
       "",
       0,
       0,
       "parity takes no operands: give the key with -k HEX or --key-file FILE",
       {Opt::kKey, Opt::kKeyFile, Opt::kFix},
       {},
       "Whether each byte of a key of 16, 32 or 48 digits has odd parity, the DES convention. "
       "Exit status 0 when all have, 1 when some have not (also with --fix)."},
      RunParity};
  return command;
}

const Command& Combine() {
  static const Command command{
      {"combine",
       "key components XORed into the key",
       "[COMPONENT ...]",
       0,
       SIZE_MAX,
       "",
       {Opt::kDigits},
       {},
       "Prints each component's check value, then the key and its check value. A COMPONENT "
       "has 16, 32 or 48 hex digits. Without COMPONENT arguments the components are read "
       "from standard input, one a line, which keeps them out of the process list."},
      RunCombine};
  return command;
}

}  // namespace cli
