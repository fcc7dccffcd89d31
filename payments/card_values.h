// The values that a card's issuer derives from its data with DES, as the card schemes and
// the IBM 3624 publish them: the card verification value (CVV, CVC; CVV2 and iCVV are the
// same on service codes 000 and 999), Visa's PIN verification value (PVV), and IBM 3624's
// natural PIN, the offset of a customer's PIN, and the PIN from an offset. Window-free,
// like Calculate, on the same engine; it never throws, and no message holds a digit of a
// key, PIN or PAN.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "payments/outcome.h"

namespace payments {

inline constexpr std::string_view kDefaultDecimalisation = "0123456789012345";

inline constexpr std::string_view kBadValueKeyText = TextOf(Fault::kBadValueKey);
inline constexpr std::string_view kBadPvkText = TextOf(Fault::kBadPvk);
inline constexpr std::string_view kBadCardPanText = TextOf(Fault::kBadCardPan);
inline constexpr std::string_view kBadExpiryText = TextOf(Fault::kBadExpiry);
inline constexpr std::string_view kExpiryNoDateText = TextOf(Fault::kExpiryNoDate);
inline constexpr std::string_view kBadServiceCodeText = TextOf(Fault::kBadServiceCode);
inline constexpr std::string_view kBadPvkiText = TextOf(Fault::kBadPvki);
inline constexpr std::string_view kBadTableText = TextOf(Fault::kBadTable);
inline constexpr std::string_view kBadValidationText = TextOf(Fault::kBadValidation);
inline constexpr std::string_view kBadOffsetText = TextOf(Fault::kBadOffset);

// The card verification value: PAN, expiry and service code, zeros to 32 digits, as two
// blocks; the first encrypted under key A, xor the second, then encrypted under A B A; of
// that the decimal digits in order, then the others less 10, and the first three of them.
// `key` is A B (32 digits), the expiry is taken as written (4 digits: YYMM for Visa).
CalcOutcome CardVerificationValue(std::string_view key, std::string_view pan,
                                  std::string_view expiry, std::string_view serviceCode);

// Visa's PIN verification value: the transformed security parameter (the PAN's 11 digits
// before its check digit, the PVKI, the PIN's first 4 digits) encrypted under the PVK (A B,
// used as A B A), decimalised as the CVV is, its first four digits.
CalcOutcome PinVerificationValue(std::string_view key, std::string_view pan, std::string_view pvki,
                                 std::string_view pin);

// The validation data of IBM 3624 from a PAN, or any digits: its first 16, padded on the
// right to 16 with `pad`.
std::string ValidationData(std::string_view digits, char pad);

// IBM 3624: the validation data (16 hex digits) encrypted under the PIN verification key (a
// whole key, used as Calculate uses a key of its length), each digit of that replaced by
// the table's digit at its value, and the first `length` (4 to 12) digits: the natural PIN.
CalcOutcome NaturalPin(std::string_view key, std::string_view validation, std::string_view table,
                       std::size_t length);
// The offset of a customer's `pin`: digit by digit, the PIN less the natural PIN of its
// length, modulo 10.
CalcOutcome PinOffset(std::string_view key, std::string_view validation, std::string_view table,
                      std::string_view pin);
// The PIN of an `offset`: digit by digit, the natural PIN plus the offset, modulo 10.
CalcOutcome PinFromOffset(std::string_view key, std::string_view validation, std::string_view table,
                          std::string_view offset);

}  // namespace payments
