#include "cli/options.h"

#include <algorithm>
#include <utility>

#include "calc/selections.h"
#include "cli/hex_input.h"
#include "cli/line_reader.h"
#include "cli/messages.h"
#include "cli/output.h"
#include "cli/system.h"
#include "des/bits.h"
#include "des/des.h"
#include "payments/key_tools.h"
#include "payments/pin_block.h"

namespace cli {
namespace {

std::optional<des::Secret> KeyFromFile(const std::string& path) {
  std::string fault;
  std::optional<des::Secret> key;
  // One key line, and no more is read; typed at a terminal, it is not shown.
  const auto first = [&](LineReader& lines) {
    std::optional<sys::SecretPrompt> prompt;
    if (&lines == &LineReader::StandardInput()) prompt.emplace("Key: ");
    key = ReadKeyLine(lines, fault);
  };
  ReadLinesOf(path, kKeyLineLimit + 2, first, fault);
  // The file's name is not repeated: it could be a key given to the wrong option.
  if (!key) Error("cannot read the key file: " + fault);
  return key;
}

}  // namespace

std::optional<des::SecretList> ResolveKeys(const Arguments& arguments) {
  if (!arguments.Has(Opt::kKeyFile)) {
    std::optional<des::Secret> key = ResolveKey(arguments);
    if (!key) return std::nullopt;
    des::SecretList keys;
    keys.push_back(std::move(*key));
    return keys;
  }
  std::string fault;
  des::SecretList keys;
  const auto all = [&](LineReader& lines) {
    for (des::Secret line;;) {
      // Typed at a terminal, a key is not shown.
      std::optional<sys::SecretPrompt> prompt;
      if (&lines == &LineReader::StandardInput())
        prompt.emplace("Key " + std::to_string(keys.size() + 1) + ": ");
      if (!lines.NextContent(line, kKeyLineLimit)) break;
      CleanHexInPlace(line);
      keys.push_back(std::move(line));
    }
    lines.EraseGiven();
    fault = lines.Fault();
    if (fault.empty() && keys.empty())
      fault = lines.LineNumber() == 0 ? "it is empty" : "it holds only blank lines and comments";
  };
  if (!ReadLinesOf(arguments.Value(Opt::kKeyFile), kKeyLineLimit + 2, all, fault) ||
      !fault.empty()) {
    Error("cannot read the key file: " + fault);
    return std::nullopt;
  }
  return keys;
}

std::vector<Opt> CalculationDefaults() {
  constexpr Opt kActions[] = {Opt::kEncrypt, Opt::kDecrypt};
  constexpr Opt kKeyLengths[] = {Opt::kSingle, Opt::kDouble, Opt::kTriple};
  constexpr Opt kMethods[] = {Opt::kEcb, Opt::kCbc};
  return {kActions[calc::NumberOf(calc::kDefaultAction)],
          kKeyLengths[calc::NumberOf(calc::kDefaultKeyLength)],
          kMethods[calc::NumberOf(calc::kDefaultMethod)]};
}

calc::Action ActionOf(const Arguments& arguments) {
  if (arguments.Has(Opt::kDecrypt)) return calc::kDecrypt;
  if (arguments.Has(Opt::kEncrypt)) return calc::kEncrypt;
  return calc::kDefaultAction;
}

std::optional<calc::KeyLength> KeyLengthOf(const Arguments& arguments) {
  if (arguments.Has(Opt::kSingle)) return calc::kSingle;
  if (arguments.Has(Opt::kDouble)) return calc::kDouble;
  if (arguments.Has(Opt::kTriple)) return calc::kTriple;
  return std::nullopt;
}

calc::KeyLength KeyLengthToUse(const Arguments& arguments, std::string_view key) {
  return KeyLengthOf(arguments).value_or(
      payments::KeyLengthFor(key.size()).value_or(calc::kDefaultKeyLength));
}

calc::Method MethodOf(const Arguments& arguments) {
  if (arguments.Has(Opt::kCbc)) return calc::kCbc;
  if (arguments.Has(Opt::kEcb)) return calc::kEcb;
  return calc::kDefaultMethod;
}

std::optional<des::Secret> ResolveKeyOf(const Arguments& arguments, Opt key, Opt keyFile) {
  if (arguments.Has(keyFile)) {
    std::optional<des::Secret> line = KeyFromFile(arguments.Value(keyFile));
    if (line) CleanHexInPlace(*line);
    return line;
  }
  if (!arguments.Has(key)) return std::nullopt;
  return CleanSecretHex(arguments.Value(key));
}

std::optional<des::Secret> ResolveKey(const Arguments& arguments) {
  if (!arguments.Has(Opt::kKey) && !arguments.Has(Opt::kKeyFile)) {
    Error("no key given: use -k HEX or --key-file FILE");
    return std::nullopt;
  }
  return ResolveKeyOf(arguments, Opt::kKey, Opt::kKeyFile);
}

std::optional<des::Secret> WithDukpt(const Arguments& arguments, des::Secret key,
                                     payments::DukptUse use, int& status) {
  if (!arguments.Has(Opt::kKsn)) return key;
  calc::CalcOutcome derived =
      payments::DukptKey(key, arguments.Has(Opt::kIpek), CleanHex(arguments.Value(Opt::kKsn)), use);
  if (!derived.bCompleted) {
    Error(Plain(derived.messages.back().strText));
    status = StatusOf(derived);
    return std::nullopt;
  }
  return std::move(derived.strResult);
}

std::optional<des::Secret> WithAesDukpt(const Arguments& arguments, des::Secret key,
                                        payments::AesDukptUse use, int& status) {
  if (!arguments.Has(Opt::kKsn)) return key;
  constexpr std::pair<std::string_view, payments::AesDukptKeyType> kTypes[] = {
      {"aes128", payments::AesDukptKeyType::kAes128},
      {"aes192", payments::AesDukptKeyType::kAes192},
      {"aes256", payments::AesDukptKeyType::kAes256}};
  const std::string name = arguments.ValueOrDefault(Opt::kKeyType);
  const auto type = std::find_if(std::begin(kTypes), std::end(kTypes),
                                 [&](const auto& t) { return t.first == name; });
  if (type == std::end(kTypes)) {
    Error("--key-type takes aes128, aes192 or aes256 here: the key is an AES one");
    status = kUsage;
    return std::nullopt;
  }
  calc::CalcOutcome derived = payments::AesDukptKey(
      key, arguments.Has(Opt::kIpek), CleanHex(arguments.Value(Opt::kKsn)), use, type->second);
  if (!derived.bCompleted) {
    Error(Plain(derived.messages.back().strText));
    status = StatusOf(derived);
    return std::nullopt;
  }
  return std::move(derived.strResult);
}

int PrintOrVerify(const Arguments& arguments, std::string_view value) {
  Output& out = Output::Standard();
  if (!arguments.Has(Opt::kExpect)) {
    out.Line(value);
    return kSuccess;
  }
  des::Secret expected = CleanSecretHex(arguments.Value(Opt::kExpect));
  const bool match = expected.view() == value;
  des::WipeText(expected);
  out.Line(match ? "match" : "no match");
  return match ? kSuccess : kNotAll;
}

void WarnOfUnfitKey(std::string_view key, std::string_view whose) {
  if (!payments::IsWholeKey(key)) return;
  for (const std::string& warning : payments::KeyWarnings(key, *payments::KeyLengthFor(key.size())))
    Warning(whose.empty() ? warning : std::string(whose) + ": " + warning);
}

std::optional<des::Secret> RandomDigits(std::string_view alphabet, std::size_t count) {
  const unsigned whole = 256 - 256 % static_cast<unsigned>(alphabet.size());
  des::Secret digits;
  digits.reserve(count);
  while (digits.size() < count) {
    unsigned char bytes[32];
    if (!sys::RandomBytes(bytes, sizeof bytes)) return std::nullopt;
    for (const unsigned char byte : bytes) {
      if (digits.size() == count) break;
      if (byte < whole) digits += alphabet[byte % alphabet.size()];
    }
    des::WipeObject(bytes);
  }
  return digits;
}

std::optional<des::Secret> ResolvePin(const Arguments& arguments, int& status) {
  status = kUsage;
  if (arguments.Has(Opt::kPinBlock)) {
    if (!arguments.operands.empty()) {
      Error("--pin-block gives the PIN: no PIN operand beside it");
      return std::nullopt;
    }
    const std::optional<std::size_t> format = ResolveNumber(arguments, Opt::kFormat, 0, 3);
    if (!format) return std::nullopt;
    std::optional<des::Secret> key = des::Secret();  // none: the block in the clear
    if (arguments.Has(Opt::kPinKey) || arguments.Has(Opt::kPinKeyFile))
      key = ResolveKeyOf(arguments, Opt::kPinKey, Opt::kPinKeyFile);
    if (!key) return std::nullopt;
    calc::CalcOutcome pin =
        payments::ReadPinBlock(CleanHex(arguments.Value(Opt::kPinBlock)),
                               CleanHex(arguments.Value(Opt::kPan)), static_cast<int>(*format),
                               *key, payments::KeyLengthFor(key->size()).value_or(calc::kDouble));
    des::WipeText(*key);
    if (!pin.bCompleted) {
      Reporter().Report(pin, NameOf(Opt::kPinBlock));
      status = StatusOf(pin);
      return std::nullopt;
    }
    return std::move(pin.strResult);
  }
  if (!arguments.operands.empty()) return des::Secret(arguments.operands[0]);
  std::string fault;
  std::optional<des::Secret> line;
  {
    const sys::SecretPrompt prompt("PIN: ");
    line = ReadKeyLine(LineReader::StandardInput(), fault);
  }
  if (!line) Error("cannot read the PIN from standard input: " + fault);
  return line;
}

std::optional<std::string> ResolveIv(const Arguments& arguments, bool needsCbc) {
  if (!arguments.Has(Opt::kIv)) return std::string();
  if (needsCbc && !arguments.Has(Opt::kCbc)) {
    Error("--iv applies to CBC only: add --cbc");
    return std::nullopt;
  }
  const std::string iv = CleanHex(arguments.Value(Opt::kIv));
  if (iv.size() != des::kBlockDigits || des::HexPrefixLength(iv) != iv.size()) {
    Error("--iv takes 16 hex digits");
    return std::nullopt;
  }
  return iv;
}

std::optional<std::size_t> ResolveNumber(const Arguments& arguments, Opt option, std::size_t least,
                                         std::size_t most) {
  const std::string text = arguments.ValueOrDefault(option);
  std::size_t number = 0;
  bool digits = !text.empty() && text.size() <= 2;
  for (const char c : text) {
    digits = digits && c >= '0' && c <= '9';
    number = number * 10 + static_cast<std::size_t>(c - '0');
  }
  if (!digits || number < least || number > most) {
    Error(NameOf(option) + " takes a number from " + std::to_string(least) + " to " +
          std::to_string(most));
    return std::nullopt;
  }
  return number;
}

}  // namespace cli
