// The options that several commands share, read from what was parsed: the action, the key
// length, the chaining method, the IV and the key.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/arguments.h"
#include "des/secret.h"
#include "payments/aes_dukpt.h"
#include "payments/dukpt.h"

namespace cli {

// The options of a calculation, which trace takes too, and the ones that hold when none of
// their group is given.
inline const std::vector<Opt> kCalculationOptions = {
    Opt::kEncrypt, Opt::kDecrypt, Opt::kSingle, Opt::kDouble, Opt::kTriple,
    Opt::kEcb,     Opt::kCbc,     Opt::kIv,     Opt::kKey,    Opt::kKeyFile};
// The options that name the selections a calculation takes when none of a group is given.
std::vector<Opt> CalculationDefaults();

calc::Action ActionOf(const Arguments& arguments);
// The key-length selection given, if any.
std::optional<calc::KeyLength> KeyLengthOf(const Arguments& arguments);
// The selection given, else the one that uses `key` whole (16 Single, 32 Double, 48
// Triple), else the default (Double), for a key that the checks will refuse.
calc::KeyLength KeyLengthToUse(const Arguments& arguments, std::string_view key);
calc::Method MethodOf(const Arguments& arguments);

// The key from -k or the key file, as CleanHex makes it. On a usage fault (no key, a key
// file that cannot be read) it says so and gives none.
std::optional<des::Secret> ResolveKey(const Arguments& arguments);

// Every key that -k or --key-file gives: the one key of -k, or each key line of the file,
// one a line, past blank and comment lines (a list of keys to check). None, having said
// why, when no key is given, or the file cannot be read or holds none.
std::optional<des::SecretList> ResolveKeys(const Arguments& arguments);

// The same for AES DUKPT (ANSI X9.24-3-2017): with --ksn, the working key of `use` of the
// type --key-type names (AES-128 by default) for that KSN, from the BDK (or with --ipek the
// initial key); without, `key` itself.
std::optional<des::Secret> WithAesDukpt(const Arguments& arguments, des::Secret key,
                                        payments::AesDukptUse use, int& status);

// The value a command made, on a line of its own; with --expect VALUE, only whether it is
// that value ("match", status kSuccess, or "no match", kNotAll), compared as the command
// line reads hex (separators dropped, capitals), so that a verification shows nothing of a
// secret value.
int PrintOrVerify(const Arguments& arguments, std::string_view value);

// Warns of a whole key that the cipher takes but a key engineer would not use (all zeros,
// weak or semi-weak, K1 = K2 or K2 = K3), each case by its name and never with the key;
// `whose` names the key where a command takes two ("the KBPK"). A key that is not whole
// is left to the command, which refuses it.
void WarnOfUnfitKey(std::string_view key, std::string_view whose = {});

// The same for the key of a second pair of options (--to-key, --to-key-file); none, unsaid,
// when neither is given.
std::optional<des::Secret> ResolveKeyOf(const Arguments& arguments, Opt key, Opt keyFile);

// With --ksn, the DUKPT key of `use` for that KSN from `key` (the BDK, or with --ipek the
// terminal's initial key); said, and none, when it cannot be derived, with the status that
// the derivation's fault ends a command with in `status`. Without --ksn, `key`.
std::optional<des::Secret> WithDukpt(const Arguments& arguments, des::Secret key,
                                     payments::DukptUse use, int& status);

// `count` characters of `alphabet` (2 to 256 of them) from the system's random source, each
// as likely as any other (bytes past the last whole round of the alphabet are passed over);
// none when the source gives nothing.
std::optional<des::Secret> RandomDigits(std::string_view alphabet, std::size_t count);

// A PIN, from the first operand or else from the first line of standard input (asked for
// at a terminal, and not shown), or with --pin-block read out of that PIN block (of
// --format, under --pin-key, with --pan for the formats that hold it); none, said, when
// standard input cannot be read or the block is refused, with the status for that in
// `status`.
std::optional<des::Secret> ResolvePin(const Arguments& arguments, int& status);

// The IV as CleanHex makes it: empty when none was given. On a usage fault (--iv without
// --cbc where `needsCbc`, or not 16 hex digits) it says so and gives none.
std::optional<std::string> ResolveIv(const Arguments& arguments, bool needsCbc);

// The number that `option` gives, from `least` to `most`, its value by default when it is
// not given; none, said, when it is not such a number.
std::optional<std::size_t> ResolveNumber(const Arguments& arguments, Opt option, std::size_t least,
                                         std::size_t most);

}  // namespace cli
