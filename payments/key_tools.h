// The key engineer's tools beside the Calculate command, on the same engine: key check
// values, the odd parity of DES keys, and keys made of XORed components. Window-free, like
// Calculate; they never throw.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "des/secret.h"
#include "payments/outcome.h"

namespace payments {

inline constexpr std::size_t kDefaultCheckDigits = 6;
inline constexpr std::size_t kMinCheckDigits = 4;
inline constexpr std::size_t kMaxCheckDigits = 16;

// The key-length selection that uses a key of `digits` hex digits whole: 16 Single, 32
// Double, 48 Triple; none for any other length.
std::optional<KeyLength> KeyLengthFor(std::size_t digits);

// The key check value: one block of zeros encrypted (ECB) under the key as Calculate uses
// it, with the same checks, expansion and messages; when it completes, strResult holds the
// first `digits` (4 to 16) digits of that block.
CalcOutcome KeyCheckValue(std::string_view key, KeyLength keyLength,
                          std::size_t digits = kDefaultCheckDigits);

// True when `key` is 16, 32 or 48 digits 0-9 and A-F: a whole number of DES keys.
bool IsWholeKey(std::string_view key);

// The bytes of a whole key whose eight bits hold an even number of ones, counted from 1.
// DES keys carry odd parity: the lowest bit of each byte makes its count of ones odd.
std::vector<std::size_t> EvenParityBytes(std::string_view key);

// A whole key with the lowest bit of each byte set so that every byte has odd parity.
des::Secret WithOddParity(std::string_view key);
// The same, in place, on a key's bytes.
void SetOddParity(std::span<std::uint8_t> key);

// What makes a whole key unfit for use though the cipher takes it, as a key ceremony checks
// it, for the key as `keyLength` uses it (Single: K1; Double: K1 K2; Triple: K1 K2 K3, as
// far as the key has them): a DES key among FIPS 74's weak and semi-weak keys, compared
// with the parity bits ignored, and equal keys that make the triple algorithm single DES
// (K1 = K2, or K2 = K3). Each as a warning that names the case, never a key. K1 = K3 is
// the two-key form of the triple algorithm, and fit.
std::vector<std::string> KeyWeaknesses(std::string_view key, KeyLength keyLength);

// True when the last of `digits` (decimal, two or more) is the Luhn check digit of the
// others (ISO/IEC 7812-1), as a PAN's is.
bool HasLuhnCheckDigit(std::string_view digits);

// KeyWeaknesses, and before them the key of nothing but zeros named as such: what every
// command that takes a key says of it, each as a warning that names the case.
std::vector<std::string> KeyWarnings(std::string_view key, KeyLength keyLength);

// What makes components unfit for the key they combine into, as a key ceremony checks it:
// two components alike (the parity bits aside), a component that is the key itself (the
// others make zero), and a key that KeyWeaknesses calls weak, each as a warning that names
// the case, never a key. `key` is CombineComponents' result of `components`.
std::vector<std::string> ComponentFaults(const des::SecretList& components, std::string_view key);

// Why components cannot be combined at all, naming the first that cannot ("component 2 is
// not 16, 32 or 48 hex digits", or has another length than component 1); empty when each
// is a whole key of component 1's length.
std::string ComponentShapeFault(const des::SecretList& components);

// The XOR of key components of equal length, digit by digit: the key they make. None when
// there are fewer than two, or ComponentShapeFault finds one.
std::optional<des::Secret> CombineComponents(const des::SecretList& components);

}  // namespace payments
