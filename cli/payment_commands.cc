// The payments tools: mac (the MACs of ISO/IEC 9797-1) and pinblock (the PIN blocks of
// ISO 9564-1, made and read). A PIN is a secret: it is read from standard input unless
// given, and no message holds it.
#include <string>
#include <vector>

#include "cli/batch.h"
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
#include "payments/key_tools.h"
#include "payments/mac.h"
#include "payments/pin_block.h"

namespace cli {
namespace {

// --ipek and --response mean something only with --ksn.
bool FitDukptOptions(const Arguments& arguments) {
  if (arguments.Has(Opt::kKsn)) return true;
  for (const Opt option : {Opt::kIpek, Opt::kResponse}) {
    if (arguments.Has(option)) {
      Error(NameOf(option) + " applies with --ksn only");
      return false;
    }
  }
  return true;
}

// AES-CMAC (NIST SP 800-38B) of each DATA, under an AES key.
int RunAesMac(const Arguments& arguments) {
  const std::optional<std::size_t> digits =
      ResolveNumber(arguments, Opt::kDigits, payments::kMinMacDigits, payments::kMaxAesMacDigits);
  if (!digits) return kUsage;
  if (arguments.ValueOrDefault(Opt::kAlgorithm) != "5" || arguments.Has(Opt::kPadding) ||
      arguments.Has(Opt::kIv)) {
    Error("--aes takes --algorithm 5, CMAC, which pads its own way: no --padding or --iv");
    return kUsage;
  }
  if (!FitDukptOptions(arguments)) return kUsage;
  std::optional<des::Secret> key = ResolveKey(arguments);
  if (!key) return kUsage;
  // With --ksn, AES DUKPT's MAC key: the request's generation key, or --response's
  // verification key.
  int status = kUsage;
  key = WithAesDukpt(arguments, std::move(*key),
                     arguments.Has(Opt::kResponse) ? payments::AesDukptUse::kMacVerification
                                                   : payments::AesDukptUse::kMacGeneration,
                     status);
  if (!key) return status;
  Reporter reporter;
  status = ForEachData(arguments.operands, [&](std::string& data, const Place& where) {
    CleanHexInPlace(data);
    const calc::CalcOutcome mac = payments::AesCmac(data, *key, *digits);
    if (!mac.messages.empty()) reporter.Report(mac, where.Name());
    Output::Standard().Line(mac.strResult);
    return mac.bCompleted;
  });
  des::WipeText(*key);
  return status;
}

int RunMac(const Arguments& arguments) {
  if (arguments.Has(Opt::kAes)) return RunAesMac(arguments);
  const std::optional<std::size_t> algorithm = ResolveNumber(arguments, Opt::kAlgorithm, 1, 5);
  const std::optional<std::size_t> padding = ResolveNumber(arguments, Opt::kPadding, 1, 3);
  const std::optional<std::size_t> digits =
      ResolveNumber(arguments, Opt::kDigits, payments::kMinMacDigits, payments::kMaxMacDigits);
  if (!algorithm || !padding || !digits) return kUsage;
  if (*algorithm == 2 || *algorithm == 4) {
    Error("--algorithm takes 1, 3 or 5");
    return kUsage;
  }
  if (*algorithm == payments::kMacAlgorithmCmac &&
      (arguments.Has(Opt::kPadding) || arguments.Has(Opt::kIv))) {
    Error("--padding and --iv do not apply to algorithm 5, CMAC, which pads its own way");
    return kUsage;
  }
  if (!FitDukptOptions(arguments)) return kUsage;
  std::optional<des::Secret> key = ResolveKey(arguments);
  if (key) WarnOfUnfitKey(*key);
  const std::optional<std::string> iv = ResolveIv(arguments, false);
  int status = kUsage;
  if (key)
    key = WithDukpt(arguments, std::move(*key),
                    arguments.Has(Opt::kResponse) ? payments::DukptUse::kMacResponse
                                                  : payments::DukptUse::kMacRequest,
                    status);
  if (!key) return status;
  if (!iv) return kUsage;
  const calc::KeyLength keyLength = KeyLengthToUse(arguments, *key);
  Reporter reporter;
  return ForEachData(arguments.operands, [&](std::string& data, const Place& where) {
    CleanHexInPlace(data);
    const calc::CalcOutcome mac = payments::Mac(data, *key, keyLength, static_cast<int>(*algorithm),
                                                static_cast<int>(*padding), *digits, *iv);
    if (!mac.messages.empty()) reporter.Report(mac, where.Name());
    Output::Standard().Line(mac.strResult);
    return mac.bCompleted;
  });
}

// A fill of `digits` from the system's random source: any hex digit for format 1, A-F for
// format 3.
std::optional<des::Secret> RandomFill(int format, std::size_t digits) {
  return RandomDigits(format == 3 ? des::kHexDigits.substr(10) : des::kHexDigits, digits);
}

bool UsesPan(int format) { return format == 0 || format == 3 || format == 4; }
bool TakesFill(int format) { return format == 1 || format == 3; }

// The options of pinblock that fit each other and the formats; said when they do not. The
// block made is of `made` (the one read is of `read`, the same but for --translate).
bool FitPinOptions(const Arguments& arguments, int read, int made) {
  const bool reading = arguments.Has(Opt::kRead) || arguments.Has(Opt::kTranslate);
  const bool making = !arguments.Has(Opt::kRead);
  const bool needsPan = (reading && UsesPan(read)) || (making && UsesPan(made));
  const std::string named = "format " + std::to_string(reading ? read : made);
  if (!needsPan && arguments.Has(Opt::kPan)) {
    Error("--pan does not apply to " + named + ", which holds no PAN");
  } else if (needsPan && !arguments.Has(Opt::kPan)) {
    Error("format " + std::to_string(UsesPan(read) && reading ? read : made) +
          " needs the PAN: --pan DIGITS");
  } else if (arguments.Has(Opt::kFill) && !(making && TakesFill(made))) {
    Error(arguments.Has(Opt::kRead) ? "--fill does not apply to --read"
          : made == payments::kAesPinFormat
              ? "--fill does not apply to format 4, whose random half the tool draws itself"
              : "--fill does not apply to format " + std::to_string(made) + ", whose fill is F");
  } else if (arguments.Has(Opt::kKsn) && arguments.Has(Opt::kTranslate) &&
             (read == payments::kAesPinFormat) != (made == payments::kAesPinFormat)) {
    Error("--ksn with --translate between format 4 and another: give each key itself");
  } else if (reading && arguments.operands.empty()) {
    Error(std::string("pinblock ") + (arguments.Has(Opt::kRead) ? "--read" : "--translate") +
          " takes the BLOCK");
  } else if (!arguments.Has(Opt::kTranslate) &&
             (arguments.Has(Opt::kToFormat) || arguments.Has(Opt::kToKey) ||
              arguments.Has(Opt::kToKeyFile))) {
    Error("--to-format, --to-key and --to-key-file apply to --translate only");
  } else if (arguments.Has(Opt::kIpek) && !arguments.Has(Opt::kKsn)) {
    Error("--ipek applies with --ksn only");
  } else if (arguments.Has(Opt::kKsn) && !arguments.Has(Opt::kKey) &&
             !arguments.Has(Opt::kKeyFile)) {
    Error("--ksn needs the BDK (or with --ipek the initial key): -k HEX or --key-file FILE");
  } else {
    return true;
  }
  return false;
}

// The format that `option` names: 0 to 4; when it is not given, `fallback`, or else the
// option's by default.
std::optional<int> ResolveFormat(const Arguments& arguments, Opt option,
                                 std::optional<int> fallback = std::nullopt) {
  if (!arguments.Has(option) && fallback) return fallback;
  const std::optional<std::size_t> format =
      ResolveNumber(arguments, option, 0, payments::kAesPinFormat);
  if (!format) return std::nullopt;
  return static_cast<int>(*format);
}

// The block of `pin` in `format` under `key` (none: clear), with its fill: --fill, or
// random for formats 1 and 3.
std::optional<calc::CalcOutcome> MakeBlock(const Arguments& arguments, std::string_view pin,
                                           const std::string& pan, int format,
                                           std::string_view key) {
  des::Secret fill = CleanSecretHex(arguments.Value(Opt::kFill));
  if (format == payments::kAesPinFormat) {
    // Format 4's random half, and its key an AES one: it is never in the clear.
    if (key.empty()) {
      Error("format 4 is AES's and always encrypted: give the AES key, -k HEX or --key-file FILE");
      return std::nullopt;
    }
    std::optional<des::Secret> random =
        RandomDigits(des::kHexDigits, payments::kAesPinRandomDigits);
    if (!random) {
      Error("the system's random source gave nothing for the fill");
      return std::nullopt;
    }
    fill = std::move(*random);
  } else if (TakesFill(format) && !arguments.Has(Opt::kFill) &&
             pin.size() <= payments::kMaxPinDigits) {
    std::optional<des::Secret> random =
        RandomFill(format, payments::FillDigits(std::max(pin.size(), payments::kMinPinDigits)));
    if (!random) {
      Error("the system's random source gave nothing for the fill");
      return std::nullopt;
    }
    fill = std::move(*random);
  }
  return payments::MakePinBlock(
      pin, pan, format, fill, key,
      payments::KeyLengthFor(key.size()).value_or(key.empty() ? calc::kSingle : calc::kDouble));
}

// --read: the PIN out of the block; --translate: that PIN's block made anew in --to-format
// under --to-key. The PIN is held only between the two.
// `where` names the option whose key stopped the new block ("--to-key"), which the key
// field's own message does not.
std::optional<calc::CalcOutcome> ReadBlock(const Arguments& arguments, const std::string& pan,
                                           int read, int made, std::string_view key,
                                           calc::KeyLength keyLength, std::string& where) {
  calc::CalcOutcome outcome =
      payments::ReadPinBlock(CleanHex(arguments.operands[0]), pan, read, key, keyLength);
  if (!outcome.bCompleted || !arguments.Has(Opt::kTranslate)) return outcome;
  des::Secret pin = std::move(outcome.strResult);
  std::optional<des::Secret> toKey = des::Secret();
  if (arguments.Has(Opt::kToKey) || arguments.Has(Opt::kToKeyFile))
    toKey = ResolveKeyOf(arguments, Opt::kToKey, Opt::kToKeyFile);
  std::optional<calc::CalcOutcome> translated;
  if (toKey) translated = MakeBlock(arguments, pin, pan, made, *toKey);
  des::WipeText(pin);
  if (translated && !translated->bCompleted && translated->StoppedBy() == calc::Fault::kBadKey)
    where = NameOf(arguments.Has(Opt::kToKeyFile) ? Opt::kToKeyFile : Opt::kToKey);
  return translated;
}

// The block of the PIN that --pin or standard input gives.
std::optional<calc::CalcOutcome> BlockOfPin(const Arguments& arguments, const std::string& pan,
                                            int made, std::string_view key) {
  int status;
  std::optional<des::Secret> pin = ResolvePin(arguments, status);
  if (!pin) return std::nullopt;
  std::optional<calc::CalcOutcome> block = MakeBlock(arguments, *pin, pan, made, key);
  des::WipeText(*pin);
  return block;
}

int RunPinBlock(const Arguments& arguments) {
  const std::optional<int> read = ResolveFormat(arguments, Opt::kFormat);
  if (!read) return kUsage;
  const std::optional<int> made = ResolveFormat(arguments, Opt::kToFormat, *read);
  if (!made || !FitPinOptions(arguments, *read, *made)) return kUsage;
  std::optional<des::Secret> key = des::Secret();  // none: the block in the clear
  if (arguments.Has(Opt::kKey) || arguments.Has(Opt::kKeyFile)) key = ResolveKey(arguments);
  // The key of a DES format is warned of; format 4's is an AES key.
  const bool readsFirst = arguments.Has(Opt::kRead) || arguments.Has(Opt::kTranslate);
  if (key && !key->empty() && (readsFirst ? *read : *made) != payments::kAesPinFormat)
    WarnOfUnfitKey(*key);
  int status = kUsage;
  // With --ksn the key is a BDK: AES DUKPT's PIN key for format 4, else the triple-DES one.
  if (key && !key->empty())
    key = (readsFirst ? *read : *made) == payments::kAesPinFormat
              ? WithAesDukpt(arguments, std::move(*key), payments::AesDukptUse::kPinEncryption,
                             status)
              : WithDukpt(arguments, std::move(*key), payments::DukptUse::kPin, status);
  if (!key) return status;
  const std::string pan = CleanHex(arguments.Value(Opt::kPan));  // pasted with spaces too

  std::string where;
  const std::optional<calc::CalcOutcome> outcome =
      arguments.Has(Opt::kRead) || arguments.Has(Opt::kTranslate)
          ? ReadBlock(arguments, pan, *read, *made, *key, KeyLengthToUse(arguments, *key), where)
          : BlockOfPin(arguments, pan, *made, *key);
  if (!outcome) return kUsage;
  Reporter().Report(*outcome, where);
  if (!outcome->bCompleted) return StatusOf(*outcome);
  Output::Standard().Line(outcome->strResult);
  return kSuccess;
}

}  // namespace

const Command& Mac() {
  static const Command command{
      {"mac",
       "the MAC of hex data, ISO/IEC 9797-1 algorithm 1, 3 or 5 (CMAC)",
       "[DATA ...]",
       0,
       SIZE_MAX,
       "",
       {Opt::kKey, Opt::kKeyFile, Opt::kSingle, Opt::kDouble, Opt::kTriple, Opt::kAes,
        Opt::kAlgorithm, Opt::kPadding, Opt::kIv, Opt::kDigits, Opt::kKsn, Opt::kIpek,
        Opt::kResponse, Opt::kKeyType},
       {},
       "Each DATA argument is one message of whole bytes in hex, possibly none; without DATA, "
       "each line of standard input is one. Algorithm 1 is the last block of the CBC "
       "encryption of the padded data under the key as a calculation uses it; algorithm 3 "
       "chains under K1 alone and encrypts its last block with the triple algorithm, K1 K2 "
       "K1 for a double-length key, as ANSI X9.19; algorithm 5 is CMAC (NIST SP 800-38B), "
       "with a padding of its own. The key length follows the key's own "
       "length unless one is chosen; --iv starts the chain (default all zeros). With --ksn the "
       "key is a DUKPT BDK (or with --ipek a terminal's initial key) and the MAC is made under "
       "the MAC variant of that KSN's transaction key: the request's, or with --response the "
       "response's; a terminal's MAC is --ksn KSN --algorithm 3.",
       {{Opt::kDigits, "digits of the MAC, 8 to 16 (to 32 with --aes)"},
        {Opt::kAes, "AES-CMAC (algorithm 5) under an AES key of 32, 48 or 64 digits"},
        {Opt::kIv, "the initial value of the chain, 16 hex digits (default all zeros)"}},
       {{Opt::kDigits, "8"}}},
      RunMac};
  return command;
}

const Command& PinBlock() {
  static const Command command{
      {"pinblock",
       "ISO 9564-1 PIN blocks of formats 0 to 3, made, read or translated",
       "[PIN | --read BLOCK | --translate BLOCK]",
       0,
       1,
       "pinblock takes one PIN, or with --read or --translate one BLOCK",
       {Opt::kFormat, Opt::kPan, Opt::kFill, Opt::kRead, Opt::kTranslate, Opt::kToFormat,
        Opt::kToKey, Opt::kToKeyFile, Opt::kKey, Opt::kKeyFile, Opt::kSingle, Opt::kDouble,
        Opt::kTriple, Opt::kKsn, Opt::kIpek, Opt::kKeyType},
       {},
       "Makes the PIN block of PIN (4 to 12 digits; read from the first line of standard "
       "input when not given, which keeps it out of the process list), or with --read gives "
       "the PIN of BLOCK after checking its control field, PIN length, digits and fill. "
       "Format 2 is the chip card's, without a PAN. With a key the block is encrypted (or "
       "decrypted) under it, ECB, the key length following the key's own unless one is "
       "chosen; without one it is in the clear. With --ksn the key is a DUKPT BDK (or with "
       "--ipek a terminal's initial key), and the block's key is the PIN variant of that "
       "KSN's transaction key. --translate reads BLOCK so, then makes the PIN's block anew "
       "in --to-format under --to-key (in the clear without one), with the same PAN, as a "
       "switch translates it; the PIN is never shown. No message repeats the PIN."},
      RunPinBlock};
  return command;
}

}  // namespace cli
