#include "payments/pin_block.h"

#include <algorithm>
#include <optional>

#include "calc/selections.h"
#include "cipher/aes.h"
#include "cipher/bytes.h"
#include "des/bits.h"
#include "des/des.h"
#include "payments/aes_tools.h"
#include "payments/outcome.h"

namespace payments {
namespace {

constexpr std::size_t kBlock = des::kBlockDigits;

bool IsAToF(char c) { return c >= 'A' && c <= 'F'; }

bool UsesPan(int format) { return format == 0 || format == 3; }
// Formats 0 and 2 fill with F; 1 and 3 with the caller's fill.
bool FillsWithF(int format) { return format == 0 || format == 2; }

// 0000 and the 12 rightmost digits of a checked PAN without its check digit.
std::string PanField(std::string_view pan) {
  return "0000" + std::string(pan.substr(pan.size() - 13, 12));
}

bool FitPan(std::string_view pan) {
  return pan.size() >= kMinPanDigits && pan.size() <= kMaxPanDigits && IsDecimal(pan);
}

// The block encrypted (or decrypted) under the key; as it is without one.
CalcOutcome UnderKey(des::Secret block, Action action, std::string_view key, KeyLength keyLength) {
  if (key.empty()) return Completed(std::move(block));
  calc::KeyBuffers material;
  return calc::Calculate(block, key, action, keyLength, kEcb, material.View());
}

constexpr std::size_t kAesBlockDigits = 32;

// Format 4's PAN field: the PAN's length less 12, the PAN, zeros to 32 digits.
std::string AesPanField(std::string_view pan) {
  std::string field(1, static_cast<char>('0' + (pan.size() - 12)));
  field += pan;
  field.resize(kAesBlockDigits, '0');
  return field;
}

// Format 4's two encryptions with the PAN field between them, or their inverse; none should
// the key not be an AES key.
std::optional<des::Secret> AesPinBlock(std::string_view block, std::string_view pan,
                                       std::string_view key, bool encrypt) {
  const std::optional<cipher::Aes> aes = AesKeyOf(key);
  std::optional<cipher::SecretBytes> bytes = cipher::BytesOfHex(block);
  const std::optional<cipher::SecretBytes> panField = cipher::BytesOfHex(AesPanField(pan));
  if (!aes || !bytes || !panField) return std::nullopt;
  const bool done = encrypt ? aes->Encrypt(*bytes) : aes->Decrypt(*bytes);
  cipher::XorInto(*bytes, *panField);
  if (!done || !(encrypt ? aes->Encrypt(*bytes) : aes->Decrypt(*bytes))) return std::nullopt;
  return cipher::HexOf(*bytes);
}

}  // namespace

bool IsPinBlockFormat(int format) { return format >= 0 && format <= kAesPinFormat; }

std::size_t FillDigits(std::size_t pinDigits) { return kBlock - 2 - pinDigits; }

CalcOutcome MakePinBlock(std::string_view pin, std::string_view pan, int format,
                         std::string_view fill, std::string_view key, KeyLength keyLength) {
  if (!IsPinBlockFormat(format)) return Refused(Fault::kBadPinFormat);
  if (pin.size() < kMinPinDigits || pin.size() > kMaxPinDigits || !IsDecimal(pin))
    return Refused(Fault::kBadPin);
  if (UsesPan(format) && !FitPan(pan)) return Refused(Fault::kBadPan);
  if (format == kAesPinFormat) {
    if (pan.size() < 12 || pan.size() > kMaxPanDigits || !IsDecimal(pan))
      return Refused(Fault::kBadCardPan);
    if (fill.size() != kAesPinRandomDigits || !IsHexText(fill)) return Refused(Fault::kBadFill);
    if (!AesKeyOf(key)) return Refused(Fault::kBadAesKey);
    des::Secret field("4");
    field += "0123456789ABC"[pin.size()];
    field += pin;
    field.resize(des::kBlockDigits, 'A');
    field += fill;
    std::optional<des::Secret> block = AesPinBlock(field, pan, key, true);
    if (!block) return Refused(Fault::kEngineRefused);
    return Completed(std::move(*block));
  }
  // Appended one by one, not added up: g++ 12 warns of that sum (-Wrestrict).
  des::Secret field(1, static_cast<char>('0' + format));
  field.reserve(kBlock);
  field += "0123456789ABC"[pin.size()];
  field += pin;
  if (FillsWithF(format)) {
    field.resize(field.size() + FillDigits(pin.size()), 'F');
  } else {
    const bool fits = fill.size() == FillDigits(pin.size()) &&
                      des::HexPrefixLength(fill) == fill.size() &&
                      (format != 3 || std::all_of(fill.begin(), fill.end(), IsAToF));
    if (!fits) return Refused(Fault::kBadFill);
    field += fill;
  }
  if (UsesPan(format)) field = XorSecret(field, PanField(pan));
  return UnderKey(std::move(field), kEncrypt, key, keyLength);
}

namespace {

// Format 4's PIN out of its block: its field's control, length, digits and fill checked.
CalcOutcome ReadAesPinBlock(std::string_view block, std::string_view pan, std::string_view key) {
  if (block.size() != kAesBlockDigits || !IsHexText(block)) return Refused(Fault::kBadPinBlock);
  if (pan.size() < 12 || pan.size() > kMaxPanDigits || !IsDecimal(pan))
    return Refused(Fault::kBadCardPan);
  if (!AesKeyOf(key)) return Refused(Fault::kBadAesKey);
  const std::optional<des::Secret> field = AesPinBlock(block, pan, key, false);
  if (!field) return Refused(Fault::kEngineRefused);
  if ((*field)[0] != '4') return Refused(Fault::kControlField);
  const int length = des::DigitValue((*field)[1]);
  if (length < static_cast<int>(kMinPinDigits) || length > static_cast<int>(kMaxPinDigits))
    return Refused(Fault::kPinLength);
  const std::string_view pin = field->view().substr(2, static_cast<std::size_t>(length));
  // A PIN field under another PAN or key is noise: its digits or fill give it away.
  if (!IsDecimal(pin)) return Refused(Fault::kPanMismatch);
  const std::string_view fillDigits =
      field->view().substr(2 + pin.size(), des::kBlockDigits - 2 - pin.size());
  if (!std::all_of(fillDigits.begin(), fillDigits.end(), [](char c) { return c == 'A'; }))
    return Refused(Fault::kFillFault);
  return Completed(pin);
}

}  // namespace

CalcOutcome ReadPinBlock(std::string_view block, std::string_view pan, int format,
                         std::string_view key, KeyLength keyLength) {
  if (!IsPinBlockFormat(format)) return Refused(Fault::kBadPinFormat);
  if (format == kAesPinFormat) return ReadAesPinBlock(block, pan, key);
  if (block.size() != kBlock || des::HexPrefixLength(block) != kBlock)
    return Refused(Fault::kBadPinBlock);
  if (UsesPan(format) && !FitPan(pan)) return Refused(Fault::kBadPan);
  CalcOutcome outcome = UnderKey(des::Secret(block), kDecrypt, key, keyLength);
  if (!outcome.bCompleted) return outcome;
  des::Secret field = std::move(outcome.strResult);
  outcome.bCompleted = false;
  const auto fault = [&outcome](Fault fault) {
    outcome.messages.push_back(MessageOf(fault));
    return std::move(outcome);
  };
  if (UsesPan(format)) field = XorSecret(field, PanField(pan));
  if (field[0] != des::kHexDigits[format]) return fault(Fault::kControlField);
  const int length = des::DigitValue(field[1]);
  if (length < static_cast<int>(kMinPinDigits) || length > static_cast<int>(kMaxPinDigits))
    return fault(Fault::kPinLength);
  const std::string_view pin = field.view().substr(2, static_cast<std::size_t>(length));
  // The PAN field covers the block from its fifth digit: a fault there, in a format with a
  // PAN, may be the PAN's.
  if (!IsDecimal(pin.substr(0, 2))) return fault(Fault::kPinDigit);
  if (!IsDecimal(pin.substr(2)))
    return fault(UsesPan(format) ? Fault::kPanMismatch : Fault::kPinDigit);
  const std::string_view fillDigits = field.view().substr(2 + pin.size());
  const bool fillFits = FillsWithF(format) ? std::all_of(fillDigits.begin(), fillDigits.end(),
                                                         [](char c) { return c == 'F'; })
                        : format == 3 ? std::all_of(fillDigits.begin(), fillDigits.end(), IsAToF)
                                      : true;
  if (!fillFits) return fault(UsesPan(format) ? Fault::kFillFault : Fault::kClearFillFault);
  outcome.strResult.assign(pin);
  outcome.bCompleted = true;
  return outcome;
}

}  // namespace payments
