/*
 * Derives card verification values, PIN verification values and IBM 3624 PINs and offsets from
 * digit strings. Each calculation tests its arguments first and returns the first fault found,
 * then encrypts one or two DES blocks and reduces the hex result to decimal digits. The 3624
 * functions share one argument check and one natural PIN routine, and differ in whether digits are
 * subtracted from it or added to it.
 */
#include "payments/card_values.h"

#include <algorithm>
#include <optional>
#include <span>

#include "calc/selections.h"
#include "cipher/bytes.h"
#include "cipher/tdea.h"
#include "des/bits.h"
#include "des/des.h"
#include "modes/iso9797.h"
#include "payments/key_tools.h"
#include "payments/outcome.h"
#include "payments/pin_block.h"

namespace payments {
namespace {

constexpr std::size_t kBlock = des::kBlockDigits;

bool FitValueKey(std::string_view key) { return key.size() == 2 * kBlock && IsHexText(key); }

// The natural PIN's digits for a checked key, validation data and table, a secret as the PIN
// made of it is; empty should the engine refuse.
des::Secret Natural(std::string_view key, std::string_view validation, std::string_view table,
                    std::size_t length) {
  const des::Secret block = Ciphered(validation, key);
  if (block.size() != kBlock) return {};
  des::Secret natural;
  natural.reserve(length);
  // `length` may not pass the block's 16 digits; the callers hold it to the PIN limits. With the
  // table 0123456789012345, a block digit B has the value 11 and becomes 1.
  for (std::size_t i = 0; i < length; ++i)
    natural += table[static_cast<std::size_t>(des::DigitValue(block[i]))];
  return natural;
}

// What the IBM 3624 functions check, the key's length among it.
Fault Ibm3624Fault(std::string_view key, std::string_view validation, std::string_view table) {
  if (!IsWholeKey(key)) return Fault::kBadPvk;
  if (validation.size() != kBlock || !IsHexText(validation)) return Fault::kBadValidation;
  // The table must be decimal, not just hex, because its entries become PIN digits and DigitSum
  // does decimal arithmetic on them.
  if (table.size() != kBlock || !IsDecimal(table)) return Fault::kBadTable;
  return Fault::kNone;
}

bool FitPin(std::string_view pin) {
  return pin.size() >= kMinPinDigits && pin.size() <= kMaxPinDigits && IsDecimal(pin);
}

// Digit by digit, a + sign * b modulo 10.
des::Secret DigitSum(std::string_view a, std::string_view b, int sign) {
  des::Secret sum(a.size(), '0');
  // Adding 10 keeps the dividend from going negative when subtracting: 3 less 8 gives 5, and 7
  // plus 5 gives 2. `b` must be at least as long as `a`.
  for (std::size_t i = 0; i < a.size(); ++i)
    sum[i] = static_cast<char>('0' + ((a[i] - '0') + sign * (b[i] - '0') + 10) % 10);
  return sum;
}

// `natural` combined with `digits` of the same length, or the engine's refusal.
CalcOutcome Combined(const des::Secret& natural, std::string_view digits, int sign) {
  // An engine refusal arrives here as an empty `natural`, which can't match the length of a
  // checked PIN or offset.
  if (natural.size() != digits.size()) return Refused(Fault::kEngineRefused);
  // Subtraction needs the PIN as first operand, hence the swap. Natural PIN 4821 and PIN 1234 give
  // offset 7413; adding 7413 to 4821 digit by digit gives 1234 again.
  return Completed(
      DigitSum(sign > 0 ? natural.view() : digits, sign > 0 ? digits : natural.view(), sign));
}

}  // namespace

CalcOutcome CardVerificationValue(std::string_view key, std::string_view pan,
                                  std::string_view expiry, std::string_view serviceCode) {
  if (!FitValueKey(key)) return Refused(Fault::kBadValueKey);
  if (pan.size() < 12 || pan.size() > kMaxPanDigits || !IsDecimal(pan))
    return Refused(Fault::kBadCardPan);
  if (expiry.size() != 4 || !IsDecimal(expiry)) return Refused(Fault::kBadExpiry);
  // Taken as written (YYMM as the card holds it for Visa), but a date all the same.
  const auto isMonth = [](std::string_view two) { return two >= "01" && two <= "12"; };
  // Either half may be the month, so both YYMM and MMYY pass: 1225 is accepted for its leading 12,
  // while 9913 has no month in either half and is refused.
  if (!isMonth(expiry.substr(2)) && !isMonth(expiry.substr(0, 2)))
    return Refused(Fault::kExpiryNoDate);
  if (serviceCode.size() != 3 || !IsDecimal(serviceCode)) return Refused(Fault::kBadServiceCode);
  std::string data = std::string(pan) + std::string(expiry) + std::string(serviceCode);
  // A 16-digit PAN makes 23 digits with expiry and service code, so 9 zeros follow. The resize
  // would cut anything past 32 digits, so kMaxPanDigits must not exceed 25.
  data.resize(2 * kBlock, '0');
  // The two blocks chained under KA, the last of them under KA KB: the shape of X9.19's MAC.
  const std::optional<cipher::SecretBytes> keyBytes = cipher::BytesOfHex(key),
                                           blocks = cipher::BytesOfHex(data);
  // The dereferences rely on the checks above, which leave both texts as 32 hex digits. The first
  // 8 key bytes are KA alone.
  const std::optional<cipher::Tdea> ka = cipher::Tdea::FromKey(std::span(*keyBytes).first(8)),
                                    kakb = cipher::Tdea::FromKey(*keyBytes);
  if (!ka || !kakb) return Refused(Fault::kEngineRefused);
  const std::optional<cipher::SecretBytes> block = modes::ChainMac(*ka, *kakb, *blocks);
  if (!block) return Refused(Fault::kEngineRefused);
  return Completed(Decimalised(cipher::HexOf(*block), 3));
}

CalcOutcome PinVerificationValue(std::string_view key, std::string_view pan, std::string_view pvki,
                                 std::string_view pin) {
  if (!FitValueKey(key)) return Refused(Fault::kBadValueKey);
  if (pan.size() < 12 || pan.size() > kMaxPanDigits || !IsDecimal(pan))
    return Refused(Fault::kBadCardPan);
  if (pvki.size() != 1 || !IsDecimal(pvki)) return Refused(Fault::kBadPvki);
  if (!FitPin(pin)) return Refused(Fault::kBadPin);
  // The minimum of 12 PAN digits keeps this subtraction from wrapping. In a 16-digit PAN it takes
  // indexes 4 to 14 and leaves out the check digit at 15.
  des::Secret parameter(pan.substr(pan.size() - 12, 11));  // with the PIN's first digits
  // 11 PAN digits, the PVKI and 4 PIN digits fill exactly one 16-digit block; later digits of a
  // longer PIN don't affect the value.
  parameter.append(pvki).append(pin.substr(0, 4));
  const des::Secret block = Ciphered(parameter, key);
  if (block.size() != kBlock) return Refused(Fault::kEngineRefused);
  return Completed(Decimalised(block, 4));
}

// Longer input is cut and shorter input filled, so 12345 with pad F becomes 12345FFFFFFFFFFF.
// Nothing is validated here; Ibm3624Fault tests the text when it is used, and accepts hex letters
// as padding.
std::string ValidationData(std::string_view digits, char pad) {
  std::string data(digits.substr(0, kBlock));
  data.resize(kBlock, pad);
  return data;
}

CalcOutcome NaturalPin(std::string_view key, std::string_view validation, std::string_view table,
                       std::size_t length) {
  if (const Fault fault = Ibm3624Fault(key, validation, table); fault != Fault::kNone)
    return Refused(fault);
  if (length < kMinPinDigits || length > kMaxPinDigits) return Refused(Fault::kBadPin);
  des::Secret natural = Natural(key, validation, table, length);
  // The length is at least kMinPinDigits by now, so an empty result can only mean that the engine
  // refused.
  if (natural.empty()) return Refused(Fault::kEngineRefused);
  return Completed(std::move(natural));
}

CalcOutcome PinOffset(std::string_view key, std::string_view validation, std::string_view table,
                      std::string_view pin) {
  if (const Fault fault = Ibm3624Fault(key, validation, table); fault != Fault::kNone)
    return Refused(fault);
  if (!FitPin(pin)) return Refused(Fault::kBadPin);
  return Combined(Natural(key, validation, table, pin.size()), pin, -1);
}

CalcOutcome PinFromOffset(std::string_view key, std::string_view validation, std::string_view table,
                          std::string_view offset) {
  if (const Fault fault = Ibm3624Fault(key, validation, table); fault != Fault::kNone)
    return Refused(fault);
  // An offset has one digit for each PIN digit, so it meets the same length and decimal rules, and
  // its length sets that of the PIN returned.
  if (!FitPin(offset)) return Refused(Fault::kBadOffset);
  return Combined(Natural(key, validation, table, offset.size()), offset, 1);
}

}  // namespace payments
