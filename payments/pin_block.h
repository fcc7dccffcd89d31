// PIN blocks of ISO 9564-1, formats 0 to 3, in the clear or encrypted (ECB, one block)
// under a key as Calculate uses it. Window-free, like Calculate; it never throws, and no
// message holds a digit of the PIN.
//
// The PIN field is the control field (the format), the PIN's length N, its N digits and a
// fill to 16 digits: F in formats 0 and 2, the caller's fill (any hex digit, a
// transaction's own) in format 1, A-F in format 3. Formats 0 and 3 are that field XOR the
// PAN field: 0000, then the 12 rightmost digits of the PAN without its check digit; format
// 1 holds no PAN, nor does format 2, the chip card's own for a PIN it checks offline.
//
// Format 4 is AES's (ISO 9564-1:2017), always encrypted: a PIN field of 16 bytes (the
// control field 4, N, the N digits, A to the 16th digit, then 16 random digits) and a PAN
// field of 16 bytes (the PAN's length less 12, the PAN, zeros); the block is the PIN field
// encrypted, xor the PAN field, encrypted again, under an AES key.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "payments/outcome.h"

namespace payments {

inline constexpr std::size_t kMinPinDigits = 4, kMaxPinDigits = 12;
inline constexpr std::size_t kMinPanDigits = 13, kMaxPanDigits = 19;
inline constexpr int kAesPinFormat = 4;
inline constexpr std::size_t kAesPinRandomDigits = 16;  // format 4's random half

inline constexpr std::string_view kBadPinFormatText = TextOf(Fault::kBadPinFormat);
inline constexpr std::string_view kBadPinText = TextOf(Fault::kBadPin);
inline constexpr std::string_view kBadPanText = TextOf(Fault::kBadPan);
inline constexpr std::string_view kBadFillText = TextOf(Fault::kBadFill);
inline constexpr std::string_view kBadPinBlockText = TextOf(Fault::kBadPinBlock);
// The faults of a block read back.
inline constexpr std::string_view kControlFieldText = TextOf(Fault::kControlField);
inline constexpr std::string_view kPinLengthText = TextOf(Fault::kPinLength);
inline constexpr std::string_view kPinDigitText = TextOf(Fault::kPinDigit);
inline constexpr std::string_view kPanMismatchText = TextOf(Fault::kPanMismatch);
inline constexpr std::string_view kFillFaultText = TextOf(Fault::kFillFault);
inline constexpr std::string_view kClearFillFaultText = TextOf(Fault::kClearFillFault);

// True for the formats made and read here: 0, 1, 2 and 3.
bool IsPinBlockFormat(int format);

// How many fill digits a block of a PIN of `pinDigits` digits holds: 14 - pinDigits.
std::size_t FillDigits(std::size_t pinDigits);

// The PIN block of `pin` (4-12 decimal digits) in `format`; `pan` (13-19 decimal digits)
// for formats 0 and 3, not looked at for 1 and 2; `fill` (FillDigits digits, A-F for
// format 3) for formats 1 and 3, not looked at for 0 and 2. With a `key`, the block is encrypted
// under it with Calculate's checks and messages under `keyLength`; with none it is in the clear.
CalcOutcome MakePinBlock(std::string_view pin, std::string_view pan, int format,
                         std::string_view fill, std::string_view key = {},
                         KeyLength keyLength = kSingle);

// The PIN of a block made as above, after the block is decrypted (with a key) and its
// format checked: control field, PIN length, PIN digits, fill. strResult holds the PIN.
CalcOutcome ReadPinBlock(std::string_view block, std::string_view pan, int format,
                         std::string_view key = {}, KeyLength keyLength = kSingle);

}  // namespace payments
