// The key tools: kcv (the key check value), parity (odd parity of each byte, and its fix),
// combine (key components XORed into the key, with the check values a key ceremony writes
// down) and generate (a new key from the system's generator, or its components).
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/hex_input.h"
#include "cli/line_reader.h"
#include "cli/messages.h"
#include "cli/options.h"
#include "cli/output.h"
#include "cli/system.h"
#include "payments/aes_tools.h"
#include "payments/key_ceremony.h"
#include "payments/key_tools.h"

namespace cli {
namespace {

// "3, 8" for the byte numbers {3, 8}.
std::string ListOf(const std::vector<std::size_t>& numbers) {
  std::string list;
  for (const std::size_t n : numbers) list += (list.empty() ? "" : ", ") + std::to_string(n);
  return list;
}

// An AES key's two check values, each named: the CMAC one (ANSI X9.24-1:2017, TR-31's KC),
// which --expect compares, and the legacy one.
int AesCheckValues(const Arguments& arguments, const des::Secret& key, std::size_t digits,
                   const std::string& where, Reporter& reporter) {
  const calc::CalcOutcome cmac = payments::AesCheckValue(key, digits, false);
  reporter.Report(cmac, where);
  if (!cmac.bCompleted) return StatusOf(cmac);
  if (arguments.Has(Opt::kExpect)) return PrintOrVerify(arguments, cmac.strResult);
  const calc::CalcOutcome legacy = payments::AesCheckValue(key, digits, true);
  Output::Standard().Line("cmac    " + std::string(cmac.strResult.view()));
  Output::Standard().Line("legacy  " + std::string(legacy.strResult.view()));
  return kSuccess;
}

int RunKcv(const Arguments& arguments) {
  const std::optional<std::size_t> digits = ResolveNumber(
      arguments, Opt::kDigits, payments::kMinCheckDigits,
      arguments.Has(Opt::kAes) ? 2 * cipher::Aes::kBlockSize : payments::kMaxCheckDigits);
  if (!digits) return kUsage;
  std::optional<des::SecretList> keys = ResolveKeys(arguments);
  if (!keys) return kUsage;
  if (arguments.Has(Opt::kAes)) {
    int status = kSuccess;
    Reporter reporter;
    for (std::size_t i = 0; i < keys->size(); ++i)
      status = std::max(
          status, AesCheckValues(arguments, (*keys)[i], *digits,
                                 keys->size() > 1 ? "key " + std::to_string(i + 1) : std::string(),
                                 reporter));
    return status;
  }
  // One line for each key, in order; the worst status of them.
  int status = kSuccess;
  Reporter reporter;
  for (std::size_t i = 0; i < keys->size(); ++i) {
    const des::Secret& key = (*keys)[i];
    const std::string where = keys->size() > 1 ? "key " + std::to_string(i + 1) : std::string();
    const calc::KeyLength keyLength = KeyLengthToUse(arguments, key);
    const calc::CalcOutcome outcome = payments::KeyCheckValue(key, keyLength, *digits);
    reporter.Report(outcome, where);
    if (!outcome.bCompleted) {
      status = std::max(status, StatusOf(outcome));
      continue;
    }
    // The check value of a weak key is still its check value (test keys are often weak):
    // said, and the run goes on.
    for (const std::string& weakness : payments::KeyWarnings(key, keyLength))
      Warning(weakness, where);
    status = std::max(status, PrintOrVerify(arguments, outcome.strResult));
  }
  return status;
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

// "component 2  HEX  KCV 1A2B3C", the key shown or not, and the file it went to, if any.
void PrintMade(const std::string& name, std::string_view key, bool shown, std::size_t digits,
               const std::string& file) {
  const calc::CalcOutcome kcv =
      payments::KeyCheckValue(key, *payments::KeyLengthFor(key.size()), digits);
  des::Secret line(name);
  line.resize(std::max<std::size_t>(name.size() + 1, 13), ' ');
  if (shown) line.append(key).append("  ");
  line.append("KCV ").append(kcv.strResult);
  if (!file.empty()) line.append("  ").append(file);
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
    PrintMade("component " + std::to_string(i + 1), components[i], true, *digits, "");
  }
  PrintMade("key", key, true, *digits, "");
  // A component of even parity in a byte was most likely mistyped, as DES keys and their
  // components carry odd parity: said, and the key is what the components make all the same.
  for (std::size_t i = 0; i < components.size(); ++i) {
    const std::vector<std::size_t> even = payments::EvenParityBytes(components[i]);
    if (!even.empty())
      Warning("component " + std::to_string(i + 1) + " has even parity in bytes " + ListOf(even) +
              " (of " + std::to_string(components[i].size() / 2) + ")");
  }
  // What a key ceremony must stop on: said, each by its case, and the status says no.
  const std::vector<std::string> unfit = payments::ComponentFaults(components, key);
  for (const std::string& fault : unfit) Warning(fault);
  return unfit.empty() ? kSuccess : kNotAll;
}

// The system's generator, as a key ceremony's source of random bytes.
bool SystemRandom(std::span<std::uint8_t> bytes) {
  return sys::RandomBytes(bytes.data(), bytes.size());
}

// Each key into a new file of its own, or none at all: the files made before one that
// cannot be are removed again, so that a ceremony never starts from a part of its files.
bool WriteNewFiles(const std::vector<std::string>& paths, const des::SecretList& keys) {
  for (std::size_t i = 0; i < paths.size(); ++i) {
    const int fd = sys::CreateNewFile(paths[i]);
    int fault = fd < 0 ? errno : 0;
    if (fd >= 0) {
      des::Secret line(keys[i].view());
      line.append(sys::kLineEnd);
      fault = sys::WriteAll(fd, line.view());
      sys::Close(fd);
    }
    if (fault != 0) {
      for (std::size_t made = 0; made < i + (fd >= 0 ? 1 : 0); ++made) sys::RemoveFile(paths[made]);
      Error(fault == EEXIST ? paths[i] + " exists: generate writes no file over another"
                            : "cannot write " + paths[i] + ": " + sys::Reason(fault));
      return false;
    }
  }
  return true;
}

int RunGenerate(const Arguments& arguments) {
  const std::optional<std::size_t> digits =
      ResolveNumber(arguments, Opt::kDigits, payments::kMinCheckDigits, payments::kMaxCheckDigits);
  if (!digits) return kUsage;
  std::size_t count = 0;
  if (arguments.Has(Opt::kComponents)) {
    const std::optional<std::size_t> components = ResolveNumber(
        arguments, Opt::kComponents, payments::kMinComponents, payments::kMaxComponents);
    if (!components) return kUsage;
    count = *components;
  }
  const calc::KeyLength keyLength = arguments.Has(Opt::kSingle)   ? calc::kSingle
                                    : arguments.Has(Opt::kTriple) ? calc::kTriple
                                                                  : calc::kDouble;
  const std::optional<des::Secret> key = payments::GenerateKey(keyLength, SystemRandom);
  if (!key) {
    Error("the system's random generator gave no key");
    return kUsage;
  }
  des::SecretList made;  // what goes to the files: the key, or its components
  if (count == 0) {
    made.push_back(key->Copy());
  } else {
    std::optional<des::SecretList> components = payments::SplitKey(*key, count, SystemRandom);
    if (!components) {
      Error("the system's random generator gave no components");
      return kUsage;
    }
    made = std::move(*components);
  }
  const std::string out = arguments.Value(Opt::kOut);
  std::vector<std::string> files;
  if (arguments.Has(Opt::kOut)) {
    if (count == 0) files.push_back(out);
    for (std::size_t i = 1; i <= count; ++i) files.push_back(out + "." + std::to_string(i));
    if (!WriteNewFiles(files, made)) return kUsage;
  }
  // A component is shown where it goes to no file; the key where it goes nowhere else, or
  // when asked.
  for (std::size_t i = 0; count > 0 && i < made.size(); ++i)
    PrintMade("component " + std::to_string(i + 1), made[i], files.empty(), *digits,
              files.empty() ? std::string() : files[i]);
  const bool showKey = arguments.Has(Opt::kShowKey) || (count == 0 && files.empty());
  // The key as its components make it: for an even count, its parity bits flipped.
  PrintMade("key", count == 0 ? key->Copy() : payments::CombinedKeyOf(*key, count), showKey,
            *digits, count == 0 && !files.empty() ? files[0] : std::string());
  return kSuccess;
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
       {Opt::kKey, Opt::kKeyFile, Opt::kSingle, Opt::kDouble, Opt::kTriple, Opt::kAes, Opt::kDigits,
        Opt::kExpect},
       {},
       "The check value is a block of zeros encrypted under the key as a calculation uses it, "
       "and of that its first digits. The key length follows the key's own length unless one "
       "is chosen. A key file may hold a list of keys, one a line: one check value for each, "
       "in order. With --expect, each key's check value is compared with VALUE instead of "
       "printed. With --aes, an AES key's two check values, each named: the CMAC one of ANSI "
       "X9.24-1:2017 (the CMAC of a block of zeros, which --expect compares) and the legacy "
       "one (the block of zeros encrypted)."},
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

const Command& Generate() {
  static const Command command{
      {"generate",
       "a new key from the system's random generator, or its components",
       "",
       0,
       0,
       "generate takes no operands",
       {Opt::kSingle, Opt::kDouble, Opt::kTriple, Opt::kComponents, Opt::kOut, Opt::kShowKey,
        Opt::kDigits},
       {Opt::kDouble},
       "The key has odd parity in every byte and is never one of FIPS 74's weak or semi-weak "
       "DES keys, nor one whose K1 = K2 or K2 = K3. With --components the key is split into "
       "N random components of odd parity, each printed with its check value, and the key's "
       "check value after them; the key itself only with --show-key. The XOR of an odd number "
       "of components is the key; of an even number, the key with each byte's parity bit "
       "flipped, the same DES key with the same check value. With --out each component goes "
       "to a file of its own for its custodian, and no file is written over another."},
      RunGenerate};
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
