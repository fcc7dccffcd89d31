// The command line's options: one table of their names, values, groups, help and values
// by default, in the order of Opt, and what is read from it.
#include <cstddef>
#include <span>

#include "cli/arguments.h"
#include "payments/card_values.h"
#include "payments/key_tools.h"

namespace cli {
namespace {

// Groups of options that exclude each other.
constexpr int kActionGroup = 1, kLengthGroup = 2, kMethodGroup = 3, kKeyGroup = 4, kToKeyGroup = 5,
              kCardValueGroup = 6, kPinBlockModeGroup = 7, kIbmGroup = 8, kKeyBlockGroup = 9,
              kArpcGroup = 10, kPinKeyGroup = 11;

// clang-format off
constexpr OptionInfo kOptions[kOptionCount] = {
    {Opt::kEncrypt, 'e', "encrypt", "", kActionGroup, "encrypt"},
    {Opt::kDecrypt, 'd', "decrypt", "", kActionGroup, "decrypt"},
    {Opt::kSingle, '\0', "single", "", kLengthGroup, "one key, K1: 16 digits"},
    {Opt::kDouble, '\0', "double", "", kLengthGroup, "K1 K2, used as K1 K2 K1"},
    {Opt::kTriple, '\0', "triple", "", kLengthGroup, "K1 K2 K3"},
    {Opt::kEcb, '\0', "ecb", "", kMethodGroup, "each block on its own"},
    {Opt::kCbc, '\0', "cbc", "", kMethodGroup, "cipher block chaining (FIPS 81)"},
    {Opt::kIv, '\0', "iv", "HEX", 0, "CBC's initialisation vector, 16 hex digits (default all zeros)"},
    {Opt::kKey, 'k', "key", "HEX", kKeyGroup, "the key (visible to others in the process list)"},
    {Opt::kKeyFile, '\0', "key-file", "FILE", kKeyGroup,
     "read the key from FILE, its first line that is neither blank nor a # comment (- for standard input)"},
    {Opt::kDigits, '\0', "digits", "N", 0, "digits of a check value, 4 to 16", "6"},
    {Opt::kFix, '\0', "fix", "", 0,
     "print the key with the lowest bit of each byte set for odd parity; the bytes that were even go to standard error"},
    {Opt::kAlgorithm, '\0', "algorithm", "N", 0,
     "the MAC algorithm of ISO/IEC 9797-1: 1 CBC-MAC, 3 the retail MAC of ANSI X9.19, or 5 CMAC (NIST SP 800-38B)", "1"},
    {Opt::kPadding, '\0', "padding", "N", 0,
     "the padding method of ISO/IEC 9797-1: 1 zeros, 2 a byte 80 and zeros, 3 a length block first", "1"},
    {Opt::kFormat, '\0', "format", "N", 0,
     "the PIN block format of ISO 9564-1: 0, 1, 2 or 3, or 4 under an AES key", "0"},
    {Opt::kPan, '\0', "pan", "DIGITS", 0, "the primary account number, 13 to 19 digits (formats 0 and 3)"},
    {Opt::kFill, '\0', "fill", "HEX", 0,
     "the fill after the PIN (formats 1 and 3; A-F for 3), 14 digits less the PIN's; random when not given"},
    {Opt::kRead, '\0', "read", "", kPinBlockModeGroup, "read the PIN out of BLOCK instead of making a block"},
    {Opt::kTranslate, '\0', "translate", "", kPinBlockModeGroup,
     "read BLOCK, then make its PIN's block anew in --to-format under --to-key, as a switch does"},
    {Opt::kToFormat, '\0', "to-format", "N", 0, "the format of the block made by --translate (default the one read)"},
    {Opt::kToKey, '\0', "to-key", "HEX", kToKeyGroup,
     "the key that --translate encrypts the new block under (none: in the clear)"},
    {Opt::kToKeyFile, '\0', "to-key-file", "FILE", kToKeyGroup, "read --to-key from FILE, as --key-file reads --key"},
    {Opt::kKsn, '\0', "ksn", "HEX", 0, "the key serial number of DUKPT, 20 hex digits: the key given is the BDK"},
    {Opt::kIpek, '\0', "ipek", "", 0, "with --ksn, the key given is the terminal's initial key, not the BDK"},
    {Opt::kDerive, '\0', "derive", "NAME", 0,
     "print only this key: ipek, key, pin, mac, mac-response, data or data-response"},
    {Opt::kResponse, '\0', "response", "", 0, "with --ksn, the MAC key of the response, not the request's"},
    {Opt::kExpiry, '\0', "expiry", "DIGITS", 0, "the card's expiry date, 4 digits as the card holds it (YYMM)"},
    {Opt::kServiceCode, '\0', "service-code", "DIGITS", 0, "the card's service code, 3 digits"},
    {Opt::kCvv2, '\0', "cvv2", "", kCardValueGroup, "the CVV2 of the card's back: service code 000"},
    {Opt::kIcvv, '\0', "icvv", "", kCardValueGroup, "the iCVV of its chip: service code 999"},
    {Opt::kPvki, '\0', "pvki", "DIGIT", 0, "the PIN verification key index, one digit"},
    {Opt::kTable, '\0', "table", "DIGITS", 0,
     "the decimalisation table, 16 digits", payments::kDefaultDecimalisation},
    {Opt::kValidation, '\0', "validation", "HEX", 0,
     "the validation data, 1 to 16 hex digits, padded to 16 (default the PAN)"},
    {Opt::kPad, '\0', "pad", "HEX", 0, "the pad of the validation data, one hex digit", "F"},
    {Opt::kLength, '\0', "length", "N", 0, "the natural PIN's length, 4 to 12", "4"},
    {Opt::kOffset, '\0', "offset", "", kIbmGroup,
     "print the offset of the customer's PIN (the operand, or read from standard input)"},
    {Opt::kFromOffset, '\0', "from-offset", "DIGITS", kIbmGroup, "print the PIN that this offset gives"},
    {Opt::kWrap, '\0', "wrap", "", kKeyBlockGroup,
     "make the key block of KEY (the operand, or read from standard input)"},
    {Opt::kUnwrap, '\0', "unwrap", "", kKeyBlockGroup, "check BLOCK, and give its header's fields and its key"},
    {Opt::kBlockVersion, '\0', "block-version", "V", 0,
     "the key block version: A or C (key variant binding), B (key derivation binding), D (AES key derivation binding)", "B"},
    {Opt::kUsage, '\0', "usage", "XX", 0, "the key's usage: B0, D0, K0, M0-M5, P0, V0-V2 ..."},
    {Opt::kKeyAlgorithm, '\0', "key-algorithm", "A", 0,
     "the key's algorithm: T triple DES (32 or 48 digits), D DES (16), A AES (32, 48 or 64; version D) (default by the key's length and the version)"},
    {Opt::kModeOfUse, '\0', "mode-of-use", "M", 0,
     "the key's mode of use: B both ways, C generate and verify, D decrypt, E encrypt, ... (default by usage)"},
    {Opt::kKeyVersion, '\0', "key-version", "NN", 0, "the key version number, 2 characters", "00"},
    {Opt::kExportability, '\0', "exportability", "E", 0,
     "E exportable under a trusted key, N not exportable, S sensitive", "E"},
    {Opt::kPsn, '\0', "psn", "DIGITS", 0, "the PAN sequence number, 2 digits", "00"},
    {Opt::kIccOption, '\0', "option", "X", 0,
     "the ICC master key's derivation: A, or B for a PAN over 16 digits (default by the PAN's length)"},
    {Opt::kAtc, '\0', "atc", "HEX", 0,
     "the application transaction counter (4 digits), or a diversification value (16): the session key"},
    {Opt::kArpc, '\0', "arpc", "ARQC", 0, "give the ARPC of this ARQC: method 1 with --arc, 2 with --csu"},
    {Opt::kArc, '\0', "arc", "HEX", kArpcGroup, "the authorisation response code of ARPC method 1, 4 digits"},
    {Opt::kCsu, '\0', "csu", "HEX", kArpcGroup, "the card status update of ARPC method 2, 8 digits"},
    {Opt::kProprietary, '\0', "proprietary", "HEX", 0,
     "the proprietary authentication data of ARPC method 2, 0 to 16 digits"},
    {Opt::kComponents, '\0', "components", "N", 0,
     "split the key into N components (2 to 9), each of odd parity, whose XOR is the key"},
    {Opt::kOut, '\0', "out", "PATH", 0,
     "write the key to the new file PATH, or each component to one of its own, PATH.1 to PATH.N (never over a file; mode 0600 where files have modes)"},
    {Opt::kShowKey, '\0', "show-key", "", 0, "print the key itself too, not only its check value"},
    {Opt::kExpect, '\0', "expect", "VALUE", 0,
     "verify: print 'match' and end with status 0 when the value made is VALUE, else 'no match' and 1; the value itself is not printed"},
    {Opt::kKeySet, '\0', "key-set", "HEX", 0,
     "add the optional block KS, the key set identifier (a KSN of DUKPT), 1 to 32 hex digits"},
    {Opt::kCheckValues, '\0', "check-values", "", 0,
     "add the optional blocks KC and KP, the check values of the key and of the KBPK"},
    {Opt::kHideLength, '\0', "hide-length", "", 0,
     "pad the key as long as the KBPK, so that the block does not show the key's length"},
    {Opt::kKeyOnly, '\0', "key-only", "", 0, "print only the key, without the header's fields"},
    {Opt::kPinBlock, '\0', "pin-block", "BLOCK", 0,
     "take the PIN from this PIN block, as it arrives: of --format, under --pin-key (in the clear without one)"},
    {Opt::kPinKey, '\0', "pin-key", "HEX", kPinKeyGroup, "the key that --pin-block is encrypted under"},
    {Opt::kPinKeyFile, '\0', "pin-key-file", "FILE", kPinKeyGroup,
     "read --pin-key from FILE, as --key-file reads --key"},
    {Opt::kAes, '\0', "aes", "", kLengthGroup,
     "AES (FIPS 197) instead of DES: a key of 32, 48 or 64 digits, blocks of 32"},
    {Opt::kKeyType, '\0', "key-type", "TYPE", 0,
     "the working keys' type of AES DUKPT: aes128, aes192, aes256, 2tdea or 3tdea", "aes128"},
    {Opt::kHelp, 'h', "help", "", 0, "print this help and exit"},
    {Opt::kVersion, '\0', "version", "", 0, "print the version and the engine's path, and exit"},
};
// clang-format on

// Each option at its own index, which InfoOf relies on.
constexpr bool InOrder() {
  for (std::size_t i = 0; i < kOptionCount; ++i)
    if (IndexOf(kOptions[i].id) != i) return false;
  return true;
}
static_assert(InOrder(), "kOptions is in the order of Opt");

// The values by default that the calculations' own constants also give.
constexpr std::size_t DecimalOf(std::string_view text) {
  std::size_t number = 0;
  for (const char c : text) number = number * 10 + static_cast<std::size_t>(c - '0');
  return number;
}
static_assert(DecimalOf(kOptions[IndexOf(Opt::kDigits)].byDefault) ==
              payments::kDefaultCheckDigits);

}  // namespace

const OptionInfo& InfoOf(Opt option) { return kOptions[IndexOf(option)]; }

std::string_view DefaultValue(const CommandInfo& command, Opt option) {
  for (const auto& [own, value] : command.valueDefaults)
    if (own == option) return value;
  return InfoOf(option).byDefault;
}

std::string NameOf(Opt option) { return "--" + std::string(InfoOf(option).longName); }

std::span<const OptionInfo> AllOptions() { return kOptions; }

}  // namespace cli
