// The payments tools: mac (the MACs of ISO/IEC 9797-1) and pinblock (the PIN blocks of
// ISO 9564-1, made and read). A PIN is a secret: it is read from standard input unless
// given, and no message holds it.
#include <string>
#include <vector>

#include "calc/mac.h"
#include "calc/pin_block.h"
#include "cli/batch.h"
#include "cli/commands.h"
#include "cli/hex_input.h"
#include "cli/line_reader.h"
#include "cli/messages.h"
#include "cli/options.h"
#include "cli/output.h"
#include "cli/system.h"

namespace cli {
namespace {

int RunMac(const Arguments& arguments) {
  const std::optional<std::size_t> algorithm = ResolveNumber(arguments, Opt::kAlgorithm, 1, 3, 1);
  const std::optional<std::size_t> padding = ResolveNumber(arguments, Opt::kPadding, 1, 3, 1);
  const std::optional<std::size_t> digits =
      ResolveNumber(arguments, Opt::kDigits, calc::kMinMacDigits, calc::kMaxMacDigits, 8);
  if (!algorithm || !padding || !digits) return kUsage;
  if (*algorithm == 2) {
    Error("--algorithm takes 1 or 3");
    return kUsage;
  }
  const std::optional<std::string> key = ResolveKey(arguments);
  const std::optional<std::string> iv = ResolveIv(arguments, false);
  if (!key || !iv) return kUsage;
  const int keyLength = KeyLengthFor(arguments, *key);
  Reporter reporter;
  return ForEachData(arguments.operands, [&](std::string& data, const Place& where) {
    CleanHexInPlace(data);
    const calc::CalcOutcome mac = calc::Mac(data, *key, keyLength, static_cast<int>(*algorithm),
                                            static_cast<int>(*padding), *digits, *iv);
    if (!mac.messages.empty()) reporter.Report(mac, where.Name());
    Output::Standard().Line(mac.strResult);
    return mac.bCompleted;
  });
}

// A fill of `digits` from the system's random source: any hex digit for format 1, A-F for
// format 3 (bytes of 252 or more are passed over, so that each letter is as likely).
std::optional<std::string> RandomFill(int format, std::size_t digits) {
  std::string fill;
  while (fill.size() < digits) {
    unsigned char bytes[32];
    if (!sys::RandomBytes(bytes, sizeof bytes)) return std::nullopt;
    for (const unsigned char byte : bytes) {
      if (fill.size() == digits) break;
      if (format == 1) fill += "0123456789ABCDEF"[byte & 15];
      if (format == 3 && byte < 252) fill += static_cast<char>('A' + byte % 6);
    }
  }
  return fill;
}

// The options of pinblock that fit each other and the format; said when they do not.
bool FitPinOptions(const Arguments& arguments, int format) {
  const std::string named = "format " + std::to_string(format);
  if (format == 1 && arguments.Has(Opt::kPan)) {
    Error("--pan does not apply to " + named + ", which holds no PAN");
  } else if (format != 1 && !arguments.Has(Opt::kPan)) {
    Error(named + " needs the PAN: --pan DIGITS");
  } else if (arguments.Has(Opt::kFill) && (format == 0 || arguments.Has(Opt::kRead))) {
    Error(arguments.Has(Opt::kRead) ? "--fill does not apply to --read"
                                    : "--fill does not apply to format 0, whose fill is F");
  } else if (arguments.Has(Opt::kRead) && arguments.operands.empty()) {
    Error("pinblock --read takes the BLOCK");
  } else {
    return true;
  }
  return false;
}

int RunPinBlock(const Arguments& arguments) {
  const std::optional<std::size_t> format = ResolveNumber(arguments, Opt::kFormat, 0, 3, 0);
  if (!format) return kUsage;
  if (!calc::IsPinBlockFormat(static_cast<int>(*format))) {
    Error("--format takes 0, 1 or 3");
    return kUsage;
  }
  const int chosen = static_cast<int>(*format);
  if (!FitPinOptions(arguments, chosen)) return kUsage;
  std::optional<std::string> key = std::string();
  if (arguments.Has(Opt::kKey) || arguments.Has(Opt::kKeyFile)) key = ResolveKey(arguments);
  if (!key) return kUsage;
  const int keyLength = KeyLengthFor(arguments, *key);
  const std::string pan = CleanHex(arguments.Value(Opt::kPan));  // pasted with spaces too

  calc::CalcOutcome outcome;
  if (arguments.Has(Opt::kRead)) {
    outcome = calc::ReadPinBlock(CleanHex(arguments.operands[0]), pan, chosen, *key, keyLength);
  } else {
    std::string pin;
    if (!arguments.operands.empty()) {
      pin = arguments.operands[0];
    } else {
      std::string fault;
      std::optional<std::string> line;
      {
        const sys::SecretPrompt prompt("PIN: ");
        line = ReadKeyLine(LineReader::StandardInput(), fault);
      }
      if (!line) {
        Error("cannot read the PIN from standard input: " + fault);
        return kUsage;
      }
      pin = *line;
    }
    std::string fill = arguments.Value(Opt::kFill);
    if (chosen != 0 && !arguments.Has(Opt::kFill) && pin.size() <= calc::kMaxPinDigits) {
      const std::optional<std::string> random =
          RandomFill(chosen, calc::FillDigits(std::max(pin.size(), calc::kMinPinDigits)));
      if (!random) {
        Error("the system's random source gave nothing for the fill");
        return kUsage;
      }
      fill = *random;
    }
    outcome = calc::MakePinBlock(pin, pan, chosen, CleanHex(fill), *key, keyLength);
  }
  Reporter().Report(outcome);
  if (!outcome.bCompleted) {
    // A PAN or fill that does not fit is a fault of an option's value.
    const std::string_view last = outcome.messages.back().strText;
    return last == calc::kBadPanText || last == calc::kBadFillText ? kUsage : kNotAll;
  }
  Output::Standard().Line(outcome.strResult);
  return kSuccess;
}

}  // namespace

const Command& Mac() {
  static const Command command{
      {"mac",
       "the MAC of hex data, ISO/IEC 9797-1 algorithm 1 or 3",
       "[DATA ...]",
       0,
       SIZE_MAX,
       "",
       {Opt::kKey, Opt::kKeyFile, Opt::kSingle, Opt::kDouble, Opt::kTriple, Opt::kAlgorithm,
        Opt::kPadding, Opt::kIv, Opt::kDigits},
       {},
       "Each DATA argument is one message of whole bytes in hex, possibly none; without DATA, "
       "each line of standard input is one. Algorithm 1 is the last block of the CBC "
       "encryption of the padded data under the key as a calculation uses it; algorithm 3 "
       "chains under K1 alone and encrypts its last block with the triple algorithm, K1 K2 "
       "K1 for a double-length key, as ANSI X9.19. The key length follows the key's own "
       "length unless one is chosen; --iv starts the chain (default all zeros).",
       {{Opt::kDigits, "digits of the MAC, 8 to 16 (default 8)"},
        {Opt::kIv, "the initial value of the chain, 16 hex digits (default all zeros)"}}},
      RunMac};
  return command;
}

const Command& PinBlock() {
  static const Command command{
      {"pinblock",
       "ISO 9564-1 PIN blocks of formats 0, 1 and 3, made or read",
       "[PIN | --read BLOCK]",
       0,
       1,
       "pinblock takes one PIN, or with --read one BLOCK",
       {Opt::kFormat, Opt::kPan, Opt::kFill, Opt::kRead, Opt::kKey, Opt::kKeyFile, Opt::kSingle,
        Opt::kDouble, Opt::kTriple},
       {},
       "Makes the PIN block of PIN (4 to 12 digits; read from the first line of standard "
       "input when not given, which keeps it out of the process list), or with --read gives "
       "the PIN of BLOCK after checking its control field, PIN length, digits and fill. With "
       "a key the block is encrypted (or decrypted) under it, ECB, the key length following "
       "the key's own unless one is chosen; without one it is in the clear. No message "
       "repeats the PIN."},
      RunPinBlock};
  return command;
}

}  // namespace cli
