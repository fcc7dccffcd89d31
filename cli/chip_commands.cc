// The key exchange and chip card tools: keyblock (TR-31 key blocks, wrapped and unwrapped)
// and emv (a chip card's keys and cryptograms). Keys are secrets: a key to wrap is read from
// standard input unless given, and no message holds a key or the PAN.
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
#include "des/bits.h"
#include "des/wipe.h"
#include "payments/aes_tools.h"
#include "payments/emv.h"
#include "payments/key_block.h"
#include "payments/key_tools.h"
#include "payments/mac.h"

namespace cli {
namespace {

struct Named {
  std::string_view code, name;
};
// The names of TR-31's usual header values.
constexpr Named kVersions[] = {{"A", "key variant binding (deprecated)"},
                               {"B", "key derivation binding"},
                               {"C", "key variant binding"},
                               {"D", "AES key derivation binding"}};
constexpr Named kUsages[] = {{"B0", "base derivation key"},
                             {"B1", "initial DUKPT key"},
                             {"C0", "card verification key"},
                             {"D0", "data encryption"},
                             {"E0", "EMV application cryptograms"},
                             {"E1", "EMV secure messaging, confidentiality"},
                             {"E2", "EMV secure messaging, integrity"},
                             {"E6", "EMV, other"},
                             {"K0", "key encryption or wrapping"},
                             {"K1", "TR-31 key block protection"},
                             {"M0", "ISO 16609 MAC"},
                             {"M1", "ISO 9797-1 MAC algorithm 1"},
                             {"M2", "ISO 9797-1 MAC algorithm 2"},
                             {"M3", "ISO 9797-1 MAC algorithm 3"},
                             {"M5", "ISO 9797-1 MAC algorithm 5 (CMAC)"},
                             {"P0", "PIN encryption"},
                             {"V0", "PIN verification, other"},
                             {"V1", "PIN verification, IBM 3624"},
                             {"V2", "PIN verification, Visa PVV"}};
constexpr Named kAlgorithms[] = {{"D", "DES"}, {"T", "triple DES"}, {"A", "AES"}};
constexpr Named kModes[] = {{"B", "encrypt and decrypt"}, {"C", "generate and verify"},
                            {"D", "decrypt only"},        {"E", "encrypt only"},
                            {"G", "generate only"},       {"N", "no special restrictions"},
                            {"S", "signature only"},      {"V", "verify only"},
                            {"X", "derive keys"},         {"Y", "create key variants"}};
constexpr Named kExports[] = {
    {"E", "exportable under a trusted key"}, {"N", "not exportable"}, {"S", "sensitive"}};

template <std::size_t N>
std::string NameIn(const Named (&table)[N], std::string_view code) {
  for (const Named& named : table)
    if (named.code == code) return "  " + std::string(named.name);
  return "";
}

// A field line of an unwrapped block: its name, its code, and the code's name.
void Field(std::string_view name, std::string_view code, std::string_view meaning = "") {
  des::Secret line(name);  // the unwrapped key's line holds the key
  line.resize(15, ' ');
  line.append(code).append(meaning);
  Output::Standard().Line(line);
}

// The key to wrap: the operand, or the first line of standard input ("Key: " at a terminal).
std::optional<des::Secret> KeyToWrap(const Arguments& arguments) {
  if (!arguments.operands.empty()) return CleanSecretHex(arguments.operands[0]);
  std::string fault;
  std::optional<des::Secret> line;
  {
    const sys::SecretPrompt prompt("Key: ");
    line = ReadKeyLine(LineReader::StandardInput(), fault);
  }
  if (!line) {
    Error("cannot read the key from standard input: " + fault);
    return std::nullopt;
  }
  CleanHexInPlace(*line);
  return line;
}

// A header field's value in capitals, as hex is read.
std::string Capitals(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

// The header that the options make for `key`, its length field left for the wrap to write;
// a field out of its range is named by its option.
std::optional<std::string> HeaderOf(const Arguments& arguments, std::string_view key) {
  const auto value = [&](Opt option) { return Capitals(arguments.ValueOrDefault(option)); };
  if (!arguments.Has(Opt::kUsage)) {
    Error("keyblock --wrap needs the key's usage: --usage XX (P0, K0, D0, M1 ...)");
    return std::nullopt;
  }
  const std::string version = value(Opt::kBlockVersion);
  if (version != "A" && version != "B" && version != "C" && version != "D") {
    Error("--block-version takes A, B, C or D");
    return std::nullopt;
  }
  const std::string usage = value(Opt::kUsage);
  const std::optional<char> mode = payments::DefaultModeOfUse(usage);
  const std::string header = version + "0000" + usage +
                             (arguments.Has(Opt::kKeyAlgorithm) ? value(Opt::kKeyAlgorithm)
                              : key.size() == des::kBlockDigits ? std::string("D")
                              : version == "D"                  ? std::string("A")
                                                                : std::string("T")) +
                             (arguments.Has(Opt::kModeOfUse) ? value(Opt::kModeOfUse)
                                                             : std::string(1, mode.value_or('B'))) +
                             value(Opt::kKeyVersion) + value(Opt::kExportability) + "0000";
  const calc::Fault fault = header.size() == payments::kKeyBlockHeader
                                ? payments::KeyBlockHeaderFault(header)
                                : calc::Fault::kBlockHeader;
  if (fault == calc::Fault::kNone) return header;
  // The option that wrote the field at fault.
  constexpr std::pair<calc::Fault, Opt> kFields[] = {
      {calc::Fault::kBlockUsage, Opt::kUsage},
      {calc::Fault::kBlockAlgorithm, Opt::kKeyAlgorithm},
      {calc::Fault::kBlockModeOfUse, Opt::kModeOfUse},
      {calc::Fault::kBlockKeyVersion, Opt::kKeyVersion},
      {calc::Fault::kBlockExportability, Opt::kExportability}};
  std::string where;
  for (const auto& [field, option] : kFields)
    if (field == fault) where = NameOf(option);
  Error(Plain(calc::TextOf(fault)), where);
  return std::nullopt;
}

// The check value of a wrapped key: the legacy one of a DES or triple-DES key, the CMAC
// one of an AES key (ANSI X9.24-1:2017), as TR-31's KC block has them.
calc::CalcOutcome CheckValueOfWrapped(std::string_view key, bool aes) {
  if (aes) return payments::AesCheckValue(key, payments::kDefaultCheckDigits, false);
  return payments::KeyCheckValue(key, *payments::KeyLengthFor(key.size()));
}

// The block to unwrap: the operand, or the first word of standard input's first line (so
// that a wrap's line, the block and its check value, passes on to an unwrap).
std::optional<std::string> BlockToUnwrap(const Arguments& arguments) {
  if (!arguments.operands.empty()) return arguments.operands[0];
  LineReader& in = LineReader::StandardInput();
  std::string line;
  if (!in.NextContent(line, 64 * 1024)) {
    Error(in.Fault().empty() ? "keyblock --unwrap takes the BLOCK, or reads it from standard input"
                             : "cannot read standard input: " + in.Fault());
    return std::nullopt;
  }
  const std::size_t start = line.find_first_not_of(" \t");
  if (start == std::string::npos) return std::string();
  return line.substr(start, line.find_first_of(" \t", start) - start);
}

int RunKeyBlock(const Arguments& arguments) {
  if (!arguments.Has(Opt::kWrap) && !arguments.Has(Opt::kUnwrap)) {
    Error("keyblock needs --wrap [KEY] or --unwrap [BLOCK]");
    return kUsage;
  }
  if (arguments.Has(Opt::kUnwrap)) {
    for (const Opt option :
         {Opt::kBlockVersion, Opt::kUsage, Opt::kKeyAlgorithm, Opt::kModeOfUse, Opt::kKeyVersion,
          Opt::kExportability, Opt::kFill, Opt::kKeySet, Opt::kCheckValues, Opt::kHideLength}) {
      if (arguments.Has(option)) {
        Error(NameOf(option) + " applies to --wrap only: --unwrap reads the block's own");
        return kUsage;
      }
    }
  } else if (arguments.Has(Opt::kKeyOnly)) {
    Error("--key-only applies to --unwrap only");
    return kUsage;
  }
  if (arguments.Has(Opt::kFill) && arguments.Has(Opt::kHideLength)) {
    Error("--fill and --hide-length exclude each other: the hidden length takes a longer fill");
    return kUsage;
  }
  std::optional<des::Secret> kbpk = ResolveKey(arguments);
  if (!kbpk) return kUsage;
  if (arguments.ValueOrDefault(Opt::kBlockVersion) != "D") WarnOfUnfitKey(*kbpk, "the KBPK");
  if (arguments.Has(Opt::kUnwrap)) {
    const std::optional<std::string> text = BlockToUnwrap(arguments);
    if (!text) return kUsage;
    std::string header;
    calc::CalcOutcome key = payments::UnwrapKeyBlock(*kbpk, *text, &header);
    des::WipeText(*kbpk);
    if (!key.bCompleted) {
      Reporter().Report(key);
      return StatusOf(key);
    }
    if (arguments.Has(Opt::kKeyOnly)) {
      Output::Standard().Line(key.strResult);
      des::WipeText(key.strResult);
      return kSuccess;
    }
    Field("version", header.substr(0, 1), NameIn(kVersions, header.substr(0, 1)));
    Field("usage", header.substr(5, 2), NameIn(kUsages, header.substr(5, 2)));
    Field("algorithm", header.substr(7, 1), NameIn(kAlgorithms, header.substr(7, 1)));
    Field("mode of use", header.substr(8, 1), NameIn(kModes, header.substr(8, 1)));
    Field("key version", header.substr(9, 2));
    Field("exportability", header.substr(11, 1), NameIn(kExports, header.substr(11, 1)));
    for (std::size_t at = payments::kKeyBlockHeader; at + 4 <= header.size();) {
      const std::size_t size = std::stoul(header.substr(at + 2, 2), nullptr, 16);
      Field("optional " + header.substr(at, 2), header.substr(at + 4, size - 4));
      at += size;
    }
    const calc::CalcOutcome kcv = CheckValueOfWrapped(key.strResult, header[7] == 'A');
    Field("key", key.strResult, "  KCV " + std::string(kcv.strResult.view()));
    des::WipeText(key.strResult);
    return kSuccess;
  }
  std::optional<des::Secret> key = KeyToWrap(arguments);
  if (!key) return kUsage;
  const std::optional<std::string> header = HeaderOf(arguments, *key);
  if (!header) return kUsage;
  payments::KeyBlockExtras extras;
  extras.keySet = CleanHex(arguments.Value(Opt::kKeySet));
  extras.checkValues = arguments.Has(Opt::kCheckValues);
  extras.hideLength = arguments.Has(Opt::kHideLength);
  if (arguments.Has(Opt::kKeySet) &&
      (extras.keySet.empty() || extras.keySet.size() > 32 ||
       des::HexPrefixLength(extras.keySet) != extras.keySet.size())) {
    Error("--key-set takes 1 to 32 hex digits");
    return kUsage;
  }
  std::optional<des::Secret> fill =
      arguments.Has(Opt::kFill)
          ? CleanSecretHex(arguments.Value(Opt::kFill))
          : RandomDigits(des::kHexDigits, payments::KeyBlockFillDigits(
                                              *kbpk, *key, extras.hideLength, (*header)[0]));
  if (!fill) {
    Error("the system's random source gave nothing for the fill");
    return kUsage;
  }
  if ((*header)[7] != 'A') WarnOfUnfitKey(*key, "the wrapped key");
  // A block whose key is its own KBPK protects nothing: anyone who holds it holds the key.
  if (key->view() == kbpk->view() ||
      (payments::IsWholeKey(*key) && payments::IsWholeKey(*kbpk) &&
       payments::WithOddParity(*key).view() == payments::WithOddParity(*kbpk).view()))
    Warning("the wrapped key is the KBPK itself: the block protects nothing");
  const calc::CalcOutcome block = payments::WrapKeyBlock(*kbpk, *header, *key, *fill, extras);
  if (!block.bCompleted) {
    des::WipeText(*key);
    des::WipeText(*kbpk);
    Reporter().Report(block);
    return StatusOf(block);
  }
  // The block, and beside it the check value of the key it holds, which its recipient
  // compares.
  const calc::CalcOutcome kcv = CheckValueOfWrapped(*key, (*header)[7] == 'A');
  des::WipeText(*key);
  des::WipeText(*kbpk);
  Output::Standard().Line(std::string(block.strResult.view()) + "  KCV " +
                          std::string(kcv.strResult.view()));
  return kSuccess;
}

int RunEmv(const Arguments& arguments) {
  const std::optional<std::size_t> padding = ResolveNumber(arguments, Opt::kPadding, 1, 2);
  if (!padding) return kUsage;
  const bool arpc = arguments.Has(Opt::kArpc);
  if (arpc && !arguments.Has(Opt::kArc) && !arguments.Has(Opt::kCsu)) {
    Error("--arpc needs --arc HEX (method 1) or --csu HEX (method 2)");
    return kUsage;
  }
  if (!arpc &&
      (arguments.Has(Opt::kArc) || arguments.Has(Opt::kCsu) || arguments.Has(Opt::kProprietary))) {
    Error("--arc, --csu and --proprietary apply to --arpc only");
    return kUsage;
  }
  if (arpc && !arguments.operands.empty()) {
    Error("emv --arpc takes no DATA: the ARQC is its value");
    return kUsage;
  }
  if (!arguments.Has(Opt::kPan) && (arguments.Has(Opt::kPsn) || arguments.Has(Opt::kIccOption))) {
    Error("--psn and --option apply with --pan only");
    return kUsage;
  }
  payments::IccOption option = payments::IccOption::kByLength;
  if (arguments.Has(Opt::kIccOption)) {
    const std::string& named = arguments.Value(Opt::kIccOption);
    if (named != "A" && named != "B" && named != "a" && named != "b") {
      Error("--option takes A or B");
      return kUsage;
    }
    option = named == "A" || named == "a" ? payments::IccOption::kA : payments::IccOption::kB;
  }
  std::optional<des::Secret> key = ResolveKey(arguments);
  if (!key) return kUsage;
  WarnOfUnfitKey(*key);
  // The key through each step asked for: the ICC master key, the session key, then a
  // cryptogram; the last is printed.
  calc::CalcOutcome step{{}, true, std::move(*key)};
  const auto next = [&step](calc::CalcOutcome outcome) {
    des::WipeText(step.strResult);
    step = std::move(outcome);
    return step.bCompleted;
  };
  const bool done =
      (!arguments.Has(Opt::kPan) ||
       next(payments::IccMasterKey(step.strResult, CleanHex(arguments.Value(Opt::kPan)),
                                   arguments.ValueOrDefault(Opt::kPsn), option))) &&
      (!arguments.Has(Opt::kAtc) ||
       next(payments::SessionKey(step.strResult, CleanHex(arguments.Value(Opt::kAtc))))) &&
      (arguments.operands.empty() ||
       next(payments::Arqc(step.strResult, CleanHex(arguments.operands[0]),
                           static_cast<int>(*padding)))) &&
      (!arpc ||
       next(arguments.Has(Opt::kArc)
                ? payments::ArpcMethod1(step.strResult, CleanHex(arguments.Value(Opt::kArpc)),
                                        CleanHex(arguments.Value(Opt::kArc)))
                : payments::ArpcMethod2(step.strResult, CleanHex(arguments.Value(Opt::kArpc)),
                                        CleanHex(arguments.Value(Opt::kCsu)),
                                        CleanHex(arguments.Value(Opt::kProprietary)))));
  if (!done) {
    Reporter().Report(step);
    return StatusOf(step);
  }
  const int status = PrintOrVerify(arguments, step.strResult);
  des::WipeText(step.strResult);
  return status;
}

}  // namespace

const Command& KeyBlock() {
  static const Command command{
      {"keyblock",
       "TR-31 key blocks, wrapped and unwrapped",
       "--wrap [KEY] | --unwrap [BLOCK]",
       0,
       1,
       "keyblock takes one KEY with --wrap, or one BLOCK with --unwrap",
       {Opt::kKey, Opt::kKeyFile, Opt::kWrap, Opt::kUnwrap, Opt::kBlockVersion, Opt::kUsage,
        Opt::kKeyAlgorithm, Opt::kModeOfUse, Opt::kKeyVersion, Opt::kExportability, Opt::kFill,
        Opt::kKeySet, Opt::kCheckValues, Opt::kHideLength, Opt::kKeyOnly},
       {},
       "Key blocks of ASC X9 TR-31 for DES keys under a key block protection key (KBPK, 32 or "
       "48 digits, the key given): version B (key derivation binding, TDES-CMAC) and versions "
       "A and C (key variant binding). --unwrap checks the block's header, its length and its "
       "MAC, its usage and mode of use against TR-31's table, its key's length against its "
       "algorithm and its check value blocks (KC, KP) where it has them, and prints the "
       "header's fields by name, any optional blocks, and the key with its check value (or "
       "only the key, --key-only); a block that fails says which check failed and shows no "
       "key. Without BLOCK it reads the block from standard input, the first word of its first "
       "line. --wrap makes the block of KEY (16, 32 or 48 digits, no longer than the KBPK; read "
       "from the first line of standard input when not given) from --usage and the other "
       "fields, with a random fill unless --fill gives one, and prints it with the key's check "
       "value beside it. Versions A, B and C protect DES and triple-DES keys only, under a "
       "triple-DES KBPK; version D (AES key derivation binding) AES, DES and triple-DES keys "
       "under an AES KBPK of 32, 48 or 64 digits, an AES key's check value the CMAC one.",
       {{Opt::kKey, "the KBPK (visible to others in the process list)"},
        {Opt::kFill, "the block's fill, 12 hex digits; random when not given"},
        {Opt::kUsage, "the key's usage: B0-B2, C0, D0, D2, E0-E6, I0, K0-K3, M0-M8, P0, V0-V4"}}},
      RunKeyBlock};
  return command;
}

const Command& Emv() {
  static const Command command{
      {"emv",
       "a chip card's keys and cryptograms (EMV Book 2)",
       "[DATA]",
       0,
       1,
       "emv takes one DATA: the transaction data of an ARQC",
       {Opt::kKey, Opt::kKeyFile, Opt::kPan, Opt::kPsn, Opt::kIccOption, Opt::kAtc, Opt::kExpect,
        Opt::kPadding, Opt::kArpc, Opt::kArc, Opt::kCsu, Opt::kProprietary},
       {},
       "The keys and cryptograms of EMV Book 2, Annex A1, each step from the key the one "
       "before gives, and the last printed. With --pan (and --psn) the key is the issuer "
       "master key and the step gives the ICC master key, by option A, or by option B for a "
       "PAN over 16 digits (--option names one). With --atc the next step gives the session "
       "key of the common session key derivation. With DATA (hex bytes), the ARQC over it: "
       "MAC algorithm 3 with --padding 2 (80 and zeros, the default) or 1 (zeros). With "
       "--arpc ARQC, the ARPC of method 1 (--arc) or 2 (--csu, --proprietary). Keys are 32 "
       "digits.",
       {{Opt::kKey, "the issuer master key, or the ICC master or session key the steps start from"},
        {Opt::kPan, "the primary account number, 12 to 19 digits"},
        {Opt::kPadding, "the ARQC's padding: 2, 80 and zeros, or 1, zeros"}},
       {{Opt::kPadding, "2"}}},
      RunEmv};
  return command;
}

}  // namespace cli
