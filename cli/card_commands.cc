// The terminal and card engineer's tools: dukpt (a terminal's DUKPT keys), cvv (the card
// verification values), pvv (Visa's PIN verification value) and ibm3624 (the natural PIN,
// the offset of a PIN and the PIN of an offset). Keys and PINs are secrets: a PIN is read
// from standard input unless given, and no message holds a key, a PIN or the PAN.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "cli/commands.h"
#include "cli/hex_input.h"
#include "cli/messages.h"
#include "cli/options.h"
#include "cli/output.h"
#include "des/bits.h"
#include "des/wipe.h"
#include "payments/aes_dukpt.h"
#include "payments/aes_tools.h"
#include "payments/card_values.h"
#include "payments/dukpt.h"
#include "payments/key_tools.h"
#include "payments/pin_block.h"

namespace cli {
namespace {

// Four commands share one course: options are checked, the key is resolved, cleaned hex goes to a
// payments function, and the calc::CalcOutcome that comes back is printed or its message reported,
// its status becoming the command's. The two DUKPT runs pick rows of a name table with WantedKeys
// and hand them to PrintKeys along with two lambdas, one that derives a key and one that makes its
// check value. The card value runs go through Given for required options and Printed for the
// result. Keys and PINs are wiped after the result is printed, since the payments calls and the
// lambdas still read them until then.
struct DukptName {
  std::string_view name;
  payments::DukptUse use;
};
// The row order is the printing order, and the initial key has to stay first: WantedKeys takes the
// name of row 0 as the one to drop under --ipek, and PrintKeys accepts a zero counter only after a
// first row has succeeded. A name added here also belongs in the list of names that RunDukpt
// passes for the error message.
constexpr DukptName kDukptKeys[] = {
    {"ipek", payments::DukptUse::kInitial},
    {"key", payments::DukptUse::kTransaction},
    {"pin", payments::DukptUse::kPin},
    {"mac", payments::DukptUse::kMacRequest},
    {"mac-response", payments::DukptUse::kMacResponse},
    {"data", payments::DukptUse::kDataRequest},
    {"data-response", payments::DukptUse::kDataResponse},
};

// The outcome's result, or its message said (the value of an option named, never shown)
// and none.
std::optional<des::Secret> Resulted(const calc::CalcOutcome& outcome) {
  // The caller gets a secret of its own to wipe. An empty return means the message has already
  // been said, so callers just turn the outcome into a status.
  if (outcome.bCompleted) return outcome.strResult.Copy();
  Reporter().Report(outcome);
  return std::nullopt;
}

// The keys of AES DUKPT (ANSI X9.24-3-2017), by their names.
struct AesDukptName {
  std::string_view name;
  payments::AesDukptUse use;
};
// The same order rule holds as for kDukptKeys: the initial key comes first. RunAesDukpt spells
// these names out again for its error message.
constexpr AesDukptName kAesDukptKeys[] = {
    {"initial", payments::AesDukptUse::kInitial},
    {"derivation", payments::AesDukptUse::kDerivation},
    {"pin", payments::AesDukptUse::kPinEncryption},
    {"mac-generation", payments::AesDukptUse::kMacGeneration},
    {"mac-verification", payments::AesDukptUse::kMacVerification},
    {"mac", payments::AesDukptUse::kMacBoth},
    {"data-encryption", payments::AesDukptUse::kDataEncryption},
    {"data-decryption", payments::AesDukptUse::kDataDecryption},
    {"data", payments::AesDukptUse::kDataBoth},
    {"key-encryption", payments::AesDukptUse::kKeyEncryption},
};
// The two tdea types also decide the kind of check value, see RunAesDukpt.
constexpr std::pair<std::string_view, payments::AesDukptKeyType> kAesDukptTypes[] = {
    {"aes128", payments::AesDukptKeyType::kAes128},
    {"aes192", payments::AesDukptKeyType::kAes192},
    {"aes256", payments::AesDukptKeyType::kAes256},
    {"2tdea", payments::AesDukptKeyType::k2Tdea},
    {"3tdea", payments::AesDukptKeyType::k3Tdea}};

// The keys that a DUKPT run prints: all of `table`, or the one --derive names (`names` lists
// them); with --ipek the initial one left out, the initial key of an initial key being
// itself. None, said, for a name the table lacks or nothing left.
template <class Key, std::size_t N>
std::optional<std::vector<Key>> WantedKeys(const Arguments& arguments, const Key (&table)[N],
                                           std::string_view names) {
  // A copy, so that rows can be dropped without touching the constant table.
  std::vector<Key> wanted(std::begin(table), std::end(table));
  if (arguments.Has(Opt::kDerive)) {
    const std::string& name = arguments.Value(Opt::kDerive);
    const auto found = std::find_if(std::begin(table), std::end(table),
                                    [&](const Key& key) { return key.name == name; });
    // The message lists the accepted names and does not repeat the one given.
    if (found == std::end(table)) {
      Error("--derive takes " + std::string(names));
      return std::nullopt;
    }
    wanted = {*found};
  }
  const std::string_view initial = table[0].name;  // each table's first key
  // Without --derive this leaves six of the seven TDES rows, or nine of the ten AES ones. With
  // --derive it removes the single row left if that is the initial key, as in "--derive ipek
  // --ipek", which is the one way to reach the empty case below.
  if (arguments.Has(Opt::kIpek))
    std::erase_if(wanted, [&](const Key& key) { return key.name == initial; });
  if (wanted.empty()) {
    Error("--derive " + std::string(initial) + " takes the BDK, not --ipek");
    return std::nullopt;
  }
  return wanted;
}

// Each wanted key through `derive`, printed with its check value (`checkValue` of it) in a
// column of `width`, or alone with --derive. Of a table, a KSN whose counter is 0 has its
// initial key alone.
template <class Key, class Derive, class CheckValue>
int PrintKeys(const Arguments& arguments, const std::vector<Key>& wanted, std::size_t width,
              Derive derive, CheckValue checkValue) {
  for (const Key& one : wanted) {
    const calc::CalcOutcome derived = derive(one);
    // A zero counter ends the table quietly, and the run still succeeds, provided that a key was
    // printed before it. With --ipek the first row is a key that needs a counter, so there the
    // fault falls through and is reported, as it is with --derive. The test compares addresses, so
    // `one` has to stay a reference into `wanted`; a copy would never equal the front element.
    if (!derived.bCompleted && !arguments.Has(Opt::kDerive) &&
        derived.StoppedBy() == calc::Fault::kZeroCounter && &one != &wanted.front())
      break;
    std::optional<des::Secret> value = Resulted(derived);
    // Keys printed by earlier rounds stay on standard output; the status alone tells that the
    // table is incomplete.
    if (!value) return StatusOf(derived);
    if (arguments.Has(Opt::kDerive)) {
      Output::Standard().Line(*value);
    } else {
      const calc::CalcOutcome kcv = checkValue(one, *value);
      // The name is padded with spaces to `width`, so the width has to exceed the longest name, as
      // resize would cut a longer one. The longest TDES name, data-response, has 13 characters in
      // a column of 15; the longest AES one, mac-verification, has 16 in a column of 18, which
      // leaves two spaces in both.
      des::Secret line(one.name);
      line.resize(width, ' ');
      line.append(*value).append("  KCV ").append(kcv.strResult);
      Output::Standard().Line(line);
    }
    des::WipeText(*value);
  }
  return kSuccess;
}

// dukpt --aes: each key of the terminal, or the one --derive names, with its check value
// (the CMAC one of an AES key, the legacy one of a triple-DES key).
int RunAesDukpt(const Arguments& arguments, std::size_t digits) {
  // The key name and the key type are settled before ResolveKey, so that a mistyped option is
  // refused before a key is read.
  const std::optional<std::vector<AesDukptName>> wanted = WantedKeys(
      arguments, kAesDukptKeys,
      "initial, derivation, pin, mac-generation, mac-verification, mac, data-encryption, "
      "data-decryption, data or key-encryption");
  if (!wanted) return kUsage;
  const std::string typeName = arguments.ValueOrDefault(Opt::kKeyType);
  const auto type = std::find_if(std::begin(kAesDukptTypes), std::end(kAesDukptTypes),
                                 [&](const auto& t) { return t.first == typeName; });
  if (type == std::end(kAesDukptTypes)) {
    Error("--key-type takes aes128, aes192, aes256, 2tdea or 3tdea");
    return kUsage;
  }
  std::optional<des::Secret> key = ResolveKey(arguments);
  if (!key) return kUsage;
  // The KSN is just cleaned of separators here; its length is not checked before it goes to the
  // derivation.
  const std::string ksn = CleanHex(arguments.Value(Opt::kKsn));
  const int status = PrintKeys(
      arguments, *wanted, 18,
      [&](const AesDukptName& one) {
        return payments::AesDukptKey(*key, arguments.Has(Opt::kIpek), ksn, one.use, type->second);
      },
      [&](const AesDukptName& one, const des::Secret& value) {
        // The working keys are of the type asked for; the initial and derivation keys AES.
        const bool working = one.use != payments::AesDukptUse::kInitial &&
                             one.use != payments::AesDukptUse::kDerivation;
        // With --key-type 2tdea, for example, the pin key gets the triple-DES check value while
        // the initial key in the same table still gets the AES one.
        const bool tdea = working && (type->second == payments::AesDukptKeyType::k2Tdea ||
                                      type->second == payments::AesDukptKeyType::k3Tdea);
        // The optional is dereferenced unchecked, which relies on a derived triple-DES key having
        // a length that KeyLengthFor knows: 32 digits for 2tdea, 48 for 3tdea.
        return tdea ? payments::KeyCheckValue(value, *payments::KeyLengthFor(value.size()), digits)
                    : payments::AesCheckValue(value, digits, false);
      });
  des::WipeText(*key);
  return status;
}

// Checks what both kinds of DUKPT share, the check value's digits and the KSN, then hands over to
// RunAesDukpt or goes on with TDES. The --key-type refusal has to come after that branch, since
// the option is valid with --aes.
int RunDukpt(const Arguments& arguments) {
  const std::optional<std::size_t> digits =
      ResolveNumber(arguments, Opt::kDigits, payments::kMinCheckDigits, payments::kMaxCheckDigits);
  if (!digits) return kUsage;
  if (!arguments.Has(Opt::kKsn)) {
    Error("dukpt needs the terminal's KSN: --ksn HEX");
    return kUsage;
  }
  if (arguments.Has(Opt::kAes)) return RunAesDukpt(arguments, *digits);
  if (arguments.Has(Opt::kKeyType)) {
    Error("--key-type applies to --aes only");
    return kUsage;
  }
  const std::optional<std::vector<DukptName>> wanted =
      WantedKeys(arguments, kDukptKeys, "ipek, key, pin, mac, mac-response, data or data-response");
  if (!wanted) return kUsage;
  std::optional<des::Secret> key = ResolveKey(arguments);
  if (!key) return kUsage;
  WarnOfUnfitKey(*key);
  const std::string ksn = CleanHex(arguments.Value(Opt::kKsn));
  const int status = PrintKeys(
      arguments, *wanted, 15,
      [&](const DukptName& one) {
        // The flag tells the derivation which key it was handed: the initial key with --ipek,
        // otherwise the BDK.
        return payments::DukptKey(*key, arguments.Has(Opt::kIpek), ksn, one.use);
      },
      [&](const DukptName&, const des::Secret& value) {
        // TDES DUKPT keys are double length, 32 digits, so the length is fixed here instead of
        // being worked out from the value.
        return payments::KeyCheckValue(value, calc::kDouble, *digits);
      });
  des::WipeText(*key);
  return status;
}

// The options of a card value that must be given; said when one is missing.
bool Given(const Arguments& arguments, std::initializer_list<Opt> needed, const char* command) {
  // Options are tested in the order listed and the first one missing ends the check, so a user who
  // left out two is told of one at a time.
  for (const Opt option : needed) {
    if (!arguments.Has(option)) {
      Error(std::string(command) + " needs " + NameOf(option));
      return false;
    }
  }
  return true;
}

// A value's run: its outcome printed, or its fault said.
int Printed(const Arguments& arguments, const calc::CalcOutcome& outcome) {
  // Resulted is called for its reporting; the secret it returns is dropped. On success the
  // outcome's own text goes to PrintOrVerify, whose status becomes the command's.
  if (!Resulted(outcome)) return StatusOf(outcome);
  return PrintOrVerify(arguments, outcome.strResult);
}

// The service code has two sources, a fixed one implied by --cvv2 or --icvv and the one in
// --service-code. Giving both is refused, and giving neither is refused too, before the key is
// read.
int RunCvv(const Arguments& arguments) {
  const bool fixedCode = arguments.Has(Opt::kCvv2) || arguments.Has(Opt::kIcvv);
  if (fixedCode && arguments.Has(Opt::kServiceCode)) {
    Error("--cvv2 and --icvv have their own service codes (000, 999): no --service-code");
    return kUsage;
  }
  if (!Given(arguments, {Opt::kPan, Opt::kExpiry}, "cvv")) return kUsage;
  if (!fixedCode && !Given(arguments, {Opt::kServiceCode}, "cvv")) return kUsage;
  std::optional<des::Secret> key = ResolveKey(arguments);
  if (!key) return kUsage;
  WarnOfUnfitKey(*key);
  // --service-code is read just when neither flag is given, and the check above has by then made
  // sure that it is there.
  const std::string code = arguments.Has(Opt::kCvv2) ? "000"
                           : arguments.Has(Opt::kIcvv)
                               ? "999"
                               : CleanHex(arguments.Value(Opt::kServiceCode));
  const int status = Printed(
      arguments, payments::CardVerificationValue(*key, CleanHex(arguments.Value(Opt::kPan)),
                                                 CleanHex(arguments.Value(Opt::kExpiry)), code));
  des::WipeText(*key);
  return status;
}

// The key is resolved before the PIN. Under --key-file - the key is the first line of standard
// input, and a PIN may come from standard input too, so swapping the two calls could take the
// key's line for the PIN.
int RunPvv(const Arguments& arguments) {
  if (!Given(arguments, {Opt::kPan, Opt::kPvki}, "pvv")) return kUsage;
  std::optional<des::Secret> key = ResolveKey(arguments);
  if (!key) return kUsage;
  WarnOfUnfitKey(*key);
  // Left unset because it is read only when ResolvePin returns nothing; ResolvePin has to set it
  // whenever it does so.
  int pinStatus;
  std::optional<des::Secret> pin = ResolvePin(arguments, pinStatus);
  if (!pin) return pinStatus;
  const int status =
      Printed(arguments, payments::PinVerificationValue(*key, CleanHex(arguments.Value(Opt::kPan)),
                                                        arguments.Value(Opt::kPvki), *pin));
  des::WipeText(*pin);
  des::WipeText(*key);
  return status;
}

// One run serves three modes: --offset turns a PIN into its offset, --from-offset turns an offset
// into its PIN, and neither gives the natural PIN. Option conflicts and the validation data are
// dealt with before the key is read, and the three modes then share the same key, validation data
// and decimalisation table.
int RunIbm3624(const Arguments& arguments) {
  const std::optional<std::size_t> length =
      ResolveNumber(arguments, Opt::kLength, payments::kMinPinDigits, payments::kMaxPinDigits);
  if (!length) return kUsage;
  if (!arguments.Has(Opt::kPan) && !arguments.Has(Opt::kValidation)) {
    Error("ibm3624 needs the validation data: --pan DIGITS or --validation HEX");
    return kUsage;
  }
  // `length` holds a value by now whether or not the option was given, so Has is what tells a
  // length the user asked for.
  if (arguments.Has(Opt::kLength) &&
      (arguments.Has(Opt::kOffset) || arguments.Has(Opt::kFromOffset))) {
    Error("--length applies to the natural PIN only: the PIN or offset has its own");
    return kUsage;
  }
  // The command table allows one operand in any mode, so a PIN given without --offset has to be
  // caught here.
  if (!arguments.operands.empty() && !arguments.Has(Opt::kOffset)) {
    Error("ibm3624 takes a PIN with --offset only");
    return kUsage;
  }
  const std::string pad = CleanHex(arguments.ValueOrDefault(Opt::kPad));
  const std::string table = CleanHex(arguments.ValueOrDefault(Opt::kTable));
  std::string source;
  if (arguments.Has(Opt::kValidation)) {
    source = CleanHex(arguments.Value(Opt::kValidation));
  } else {
    // The PAN checked as a PAN, and its first 16 digits the validation data.
    const std::string pan = CleanHex(arguments.Value(Opt::kPan));
    // The library's own text and fault are used, so that a PAN refused here reads and exits like
    // one refused by a payments function.
    if (pan.size() < 12 || pan.size() > payments::kMaxPanDigits || !payments::IsDecimal(pan)) {
      Error(Plain(payments::kBadCardPanText));
      return StatusOf(calc::Fault::kBadCardPan);
    }
    // A 19-digit PAN loses its last three digits; a 12-digit one is kept whole, as substr stops at
    // the end, and is left for the pad to fill.
    source = pan.substr(0, des::kBlockDigits);
  }
  // The size test comes first so that pad[0] exists when DigitValue reads it; a negative value
  // means it is no hex digit. The data has to be hex throughout and 1 to 16 digits long, whether
  // it came from --validation or from the PAN.
  if (pad.size() != 1 || des::DigitValue(pad[0]) < 0 || source.empty() ||
      des::HexPrefixLength(source) != source.size() || source.size() > des::kBlockDigits) {
    Error(Plain(payments::kBadValidationText));
    return StatusOf(calc::Fault::kBadValidation);
  }
  // With pad F, the data 123456789012 becomes 123456789012FFFF.
  const std::string validation = payments::ValidationData(source, pad[0]);
  std::optional<des::Secret> key = ResolveKey(arguments);
  if (!key) return kUsage;
  WarnOfUnfitKey(*key);
  // Each of the three branches below sets it; under --offset, ResolvePin also uses it to say why
  // there is no PIN.
  int status;
  if (arguments.Has(Opt::kOffset)) {
    std::optional<des::Secret> pin = ResolvePin(arguments, status);
    if (!pin) return status;
    // If the natural PIN is 4821 and the customer's PIN 1234, the offset is 7413: 1-4, 2-8, 3-2
    // and 4-1, each modulo 10 with no borrow between digits.
    status = Printed(arguments, payments::PinOffset(*key, validation, table, *pin));
    des::WipeText(*pin);
  } else if (arguments.Has(Opt::kFromOffset)) {
    // The reverse sum: offset 7413 on natural PIN 4821 gives back 1234, again digit by digit
    // without a carry. The PIN is as long as the offset, which is why --length is refused above.
    status =
        Printed(arguments, payments::PinFromOffset(*key, validation, table,
                                                   CleanHex(arguments.Value(Opt::kFromOffset))));
  } else {
    status = Printed(arguments, payments::NaturalPin(*key, validation, table, *length));
  }
  des::WipeText(*key);
  return status;
}

}  // namespace

// The entry is filled by position: name, summary, operands, their least and greatest number, the
// message for a wrong number, options, defaults, long help, help for single options, and last the
// function to run. An option that RunDukpt or RunAesDukpt starts to read has to be added to the
// list here.
const Command& Dukpt() {
  // Built on the first call and kept until the program ends, so the reference returned stays
  // valid.
  static const Command command{
      {"dukpt",
       "a terminal's DUKPT keys (ANSI X9.24-1 TDES)",
       "",
       0,
       0,
       "dukpt takes no operands: give the BDK with -k HEX or --key-file FILE, and --ksn HEX",
       {Opt::kKey, Opt::kKeyFile, Opt::kKsn, Opt::kIpek, Opt::kDerive, Opt::kDigits, Opt::kAes,
        Opt::kKeyType},
       {},
       "From the base derivation key (BDK, 32 digits) and a terminal's key serial number "
       "(KSN, 20 digits): the terminal's initial key (IPEK), the KSN's transaction key and "
       "its variants for PINs, MACs (the request's, or both ways, and the response's) and "
       "data (the same two), each with its check value. With --ipek the key given is the "
       "initial key. --derive prints one key alone. A KSN whose transaction counter (its 21 "
       "rightmost bits) has more than 10 one-bits is refused, as the standard refuses it, and "
       "one whose counter is 0 has an initial key only. With --aes, AES DUKPT (ANSI "
       "X9.24-3-2017): a BDK of 32, 48 or 64 digits (AES-128, -192, -256) and a KSN of 24 (the "
       "initial key ID and a 32-bit counter of at most 16 one-bits); its keys are initial, "
       "derivation, pin, mac-generation, mac-verification, mac (both ways), data-encryption, "
       "data-decryption, data (both ways) and key-encryption, the working keys of --key-type.",
       {{Opt::kKey,
         "the BDK, or with --ipek the initial key (visible to others in the process list)"},
        {Opt::kAes, "AES DUKPT of ANSI X9.24-3-2017"}}},
      RunDukpt};
  return command;
}

// RunCvv does not read kExpect itself; it passes the arguments on through Printed to
// PrintOrVerify.
const Command& Cvv() {
  static const Command command{
      {"cvv",
       "a card verification value: CVV, CVC, CVV2 or iCVV",
       "",
       0,
       0,
       "cvv takes no operands: give the CVK with -k HEX or --key-file FILE",
       {Opt::kKey, Opt::kKeyFile, Opt::kPan, Opt::kExpiry, Opt::kServiceCode, Opt::kExpect,
        Opt::kCvv2, Opt::kIcvv},
       {},
       "The three digits that the card schemes derive with the card verification key (CVK, "
       "the keys A and B, 32 digits) from the PAN, the expiry date and the service code, for "
       "the magnetic stripe's CVV or CVC. The CVV2 printed on the card is the same on service "
       "code 000 (--cvv2), the iCVV of its chip on 999 (--icvv). The expiry date is taken as "
       "written: YYMM for Visa, as the card holds it.",
       {{Opt::kKey, "the CVK, A B (visible to others in the process list)"},
        {Opt::kPan, "the primary account number, 12 to 19 digits"}}},
      RunCvv};
  return command;
}

// The operand is optional because the PIN has other sources, all of them left to ResolvePin.
const Command& Pvv() {
  static const Command command{
      {"pvv",
       "Visa's PIN verification value",
       "[PIN]",
       0,
       1,
       "pvv takes one PIN",
       {Opt::kKey, Opt::kKeyFile, Opt::kPan, Opt::kPvki, Opt::kExpect, Opt::kPinBlock, Opt::kFormat,
        Opt::kPinKey, Opt::kPinKeyFile},
       {},
       "The four digits that Visa's PIN verification key (PVK, A B, 32 digits) makes of the "
       "PAN's 11 digits before its check digit, the PVKI and the PIN's first four digits. The "
       "PIN (4 to 12 digits) is read from the first line of standard input when not given, "
       "which keeps it out of the process list, or out of --pin-block as it arrives, under "
       "--pin-key. With --expect, the PVV on the card is checked. No message repeats the PIN.",
       {{Opt::kKey, "the PVK, A B (visible to others in the process list)"},
        {Opt::kPan, "the primary account number, 12 to 19 digits"}}},
      RunPvv};
  return command;
}

// The limit of one operand cannot say that a PIN goes with --offset alone; RunIbm3624 enforces
// that part.
const Command& Ibm3624() {
  static const Command command{
      {"ibm3624",
       "IBM 3624 PINs: the natural PIN, a PIN's offset, an offset's PIN",
       "[--offset [PIN] | --from-offset OFFSET]",
       0,
       1,
       "ibm3624 takes one PIN, with --offset",
       {Opt::kKey, Opt::kKeyFile, Opt::kPan, Opt::kValidation, Opt::kPad, Opt::kTable, Opt::kExpect,
        Opt::kLength, Opt::kOffset, Opt::kFromOffset, Opt::kPinBlock, Opt::kFormat, Opt::kPinKey,
        Opt::kPinKeyFile},
       {},
       "The validation data (the PAN's first 16 digits by default, padded on the right to 16 "
       "with --pad) encrypted under the PIN verification key, each digit replaced by the "
       "decimalisation table's digit at its value: of that the first --length digits are "
       "the natural PIN. --offset gives the offset of a customer's PIN (digit by digit, the "
       "PIN less the natural PIN, modulo 10; the PIN read from standard input when not "
       "given, or read out of --pin-block), --from-offset the PIN of an offset. No message "
       "repeats the PIN.",
       {{Opt::kKey, "the PIN verification key (visible to others in the process list)"},
        {Opt::kPan, "the primary account number: the validation data unless --validation"}}},
      RunIbm3624};
  return command;
}

}  // namespace cli
