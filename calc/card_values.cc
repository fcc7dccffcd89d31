/*
 * Derives short decimal check values and PINs from DES ciphertext. The functions that return a
 * CalcOutcome check their texts first and stop at the first unfit one, then encrypt 16-digit
 * blocks through Calculate. The last ciphertext block becomes decimal digits by Decimalised for
 * the two verification values, or by the caller's table for the IBM 3624 PINs. An engine refusal
 * travels as an empty string until a size test turns it into a message.
 */
#include "calc/card_values.h"

#include <algorithm>

#include "calc/key_tools.h"
#include "calc/pin_block.h"
#include "calc/selections.h"
#include "des/bits.h"
#include "des/des.h"

namespace calc {
namespace {

// Counts hex digits, not bytes, so 2 * kBlock is a double-length key as well as two blocks.
constexpr std::size_t kBlock = des::kBlockDigits;

// An empty text passes, so callers test the size as well.
bool IsDecimal(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}
bool IsHex(std::string_view text) { return des::HexPrefixLength(text) == text.size(); }

CalcOutcome Stopped(std::string_view text) {
  CalcOutcome outcome;
  outcome.messages.push_back({std::string(text), MessageIcon::kWarning});
  return outcome;
}

CalcOutcome Done(std::string result) {
  CalcOutcome outcome;
  outcome.bCompleted = true;
  outcome.strResult = std::move(result);
  return outcome;
}

// One checked block under a whole key, as Calculate uses a key of its length.
std::string Encrypt(std::string_view key, std::string_view block, int keyLength) {
  KeyBuffers material;
  // Empty when Calculate stops, so callers test the size. The messages are dropped here, so
  // keyLength must match the key: 32 digits under kSingle would be cut to 16 without notice.
  return Calculate(block, key, kEncrypt, keyLength, kEcb, material.View()).strResult;
}

// The schemes' decimalisation: the block's decimal digits in order, then its digits A-F
// less 10, in order; the first `count` of them.
std::string Decimalised(std::string_view block, std::size_t count) {
  std::string digits;
  for (const char c : block)
    if (c <= '9') digits += c;
  // Letters need a second pass because they count only after the block's last decimal digit:
  // FAB1CDEF2ABCDEFA gives 12, then 5 for its first F, so three digits are 125.
  for (const char c : block)
    if (c >= 'A') digits += static_cast<char>(c - 'A' + '0');
  return digits.substr(0, count);
}

bool FitValueKey(std::string_view key) { return key.size() == 2 * kBlock && IsHex(key); }

// The natural PIN's digits for a checked key, validation data and table; empty should the
// engine refuse.
std::string Natural(std::string_view key, std::string_view validation, std::string_view table,
                    std::size_t length) {
  // KeyLengthFor's answer is used untested, which relies on Ibm3624Fault having passed the key
  // first.
  const std::string block = Encrypt(key, validation, *KeyLengthFor(key.size()));
  if (block.size() != kBlock) return {};
  std::string natural;
  // With the table 0123456789012345, a block that starts 3FA1 gives 3501.
  for (std::size_t i = 0; i < length; ++i)
    natural += table[static_cast<std::size_t>(des::DigitValue(block[i]))];
  return natural;
}

// What the IBM 3624 functions check, the key's length among it.
std::string_view Ibm3624Fault(std::string_view key, std::string_view validation,
                              std::string_view table) {
  if (!IsWholeKey(key)) return kBadPvkText;
  if (validation.size() != kBlock || !IsHex(validation)) return kBadValidationText;
  // Sixteen entries give each hex digit its own, and decimal entries keep DigitSum's arithmetic
  // within 0-9.
  if (table.size() != kBlock || !IsDecimal(table)) return kBadTableText;
  return {};
}

bool FitPin(std::string_view pin) {
  return pin.size() >= kMinPinDigits && pin.size() <= kMaxPinDigits && IsDecimal(pin);
}

// Digit by digit, a + sign * b modulo 10.
std::string DigitSum(std::string_view a, std::string_view b, int sign) {
  std::string sum(a.size(), '0');
  // The 10 keeps a difference from going negative, where % would too: 3 - 7 + 10 gives 6.
  for (std::size_t i = 0; i < a.size(); ++i)
    sum[i] = static_cast<char>('0' + ((a[i] - '0') + sign * (b[i] - '0') + 10) % 10);
  return sum;
}

// `natural` combined with `digits` of the same length, or the engine's refusal.
CalcOutcome Combined(const std::string& natural, std::string_view digits, int sign) {
  // Natural is empty after a refusal and FitPin lets no empty text through, so unequal sizes mean
  // a refusal.
  if (natural.size() != digits.size()) return Stopped(kEngineRefusedText);
  // An offset is PIN less natural PIN: 1234 less 3501 is 8733, and 3501 plus 8733 is 1234 again,
  // no digit carrying into the next.
  return Done(
      DigitSum(sign > 0 ? natural : std::string(digits), sign > 0 ? digits : natural, sign));
}

}  // namespace

CalcOutcome CardVerificationValue(std::string_view key, std::string_view pan,
                                  std::string_view expiry, std::string_view serviceCode) {
  if (!FitValueKey(key)) return Stopped(kBadValueKeyText);
  if (pan.size() < 12 || pan.size() > kMaxPanDigits || !IsDecimal(pan))
    return Stopped(kBadCardPanText);
  if (expiry.size() != 4 || !IsDecimal(expiry)) return Stopped(kBadExpiryText);
  if (serviceCode.size() != 3 || !IsDecimal(serviceCode)) return Stopped(kBadServiceCodeText);
  std::string data = std::string(pan) + std::string(expiry) + std::string(serviceCode);
  // At most 19 + 4 + 3 = 26 digits, so this only pads and never cuts.
  data.resize(2 * kBlock, '0');
  const std::string first = Encrypt(key.substr(0, kBlock), data.substr(0, kBlock), kSingle);
  // A refused first encryption ends as an empty text, which Calculate refuses in turn, so the one
  // size test below covers both encryptions.
  const std::string chained = des::XorHex(first, data.substr(kBlock)).value_or("");
  const std::string block = Encrypt(key, chained, kDouble);
  if (block.size() != kBlock) return Stopped(kEngineRefusedText);
  return Done(Decimalised(block, 3));
}

CalcOutcome PinVerificationValue(std::string_view key, std::string_view pan, std::string_view pvki,
                                 std::string_view pin) {
  if (!FitValueKey(key)) return Stopped(kBadValueKeyText);
  if (pan.size() < 12 || pan.size() > kMaxPanDigits || !IsDecimal(pan))
    return Stopped(kBadCardPanText);
  if (pvki.size() != 1 || !IsDecimal(pvki)) return Stopped(kBadPvkiText);
  if (!FitPin(pin)) return Stopped(kBadPinText);
  // The 11 PAN digits left of the last one, the PVKI and four PIN digits make 16: PAN
  // 1234567890123456, PVKI 1 and PIN 9876 give 5678901234519876. Later PIN digits do not affect
  // the value.
  const std::string parameter = std::string(pan.substr(pan.size() - 12, 11)) + std::string(pvki) +
                                std::string(pin.substr(0, 4));
  const std::string block = Encrypt(key, parameter, kDouble);
  if (block.size() != kBlock) return Stopped(kEngineRefusedText);
  return Done(Decimalised(block, 4));
}

// Keeps the leftmost 16 digits or pads on the right: 12345678901 with F becomes 12345678901FFFFF.
// Nothing is checked here; Ibm3624Fault tests the block later.
std::string ValidationData(std::string_view digits, char pad) {
  std::string data(digits.substr(0, kBlock));
  data.resize(kBlock, pad);
  return data;
}

CalcOutcome NaturalPin(std::string_view key, std::string_view validation, std::string_view table,
                       std::size_t length) {
  if (const std::string_view fault = Ibm3624Fault(key, validation, table); !fault.empty())
    return Stopped(fault);
  if (length < kMinPinDigits || length > kMaxPinDigits) return Stopped(kBadPinText);
  std::string natural = Natural(key, validation, table, length);
  if (natural.empty()) return Stopped(kEngineRefusedText);
  return Done(std::move(natural));
}

CalcOutcome PinOffset(std::string_view key, std::string_view validation, std::string_view table,
                      std::string_view pin) {
  if (const std::string_view fault = Ibm3624Fault(key, validation, table); !fault.empty())
    return Stopped(fault);
  if (!FitPin(pin)) return Stopped(kBadPinText);
  return Combined(Natural(key, validation, table, pin.size()), pin, -1);
}

CalcOutcome PinFromOffset(std::string_view key, std::string_view validation, std::string_view table,
                          std::string_view offset) {
  if (const std::string_view fault = Ibm3624Fault(key, validation, table); !fault.empty())
    return Stopped(fault);
  if (!FitPin(offset)) return Stopped(kBadOffsetText);
  return Combined(Natural(key, validation, table, offset.size()), offset, 1);
}

}  // namespace calc
