#include "calc/dukpt.h"

#include <bit>
#include <cstdint>

#include "calc/outcome.h"
#include "calc/selections.h"
#include "des/bits.h"
#include "des/des.h"

namespace calc {
namespace {

constexpr std::size_t kBlock = des::kBlockDigits;
constexpr std::uint64_t kCounterMask = (std::uint64_t{1} << 21) - 1;

// Masks of the standard: the initial key's right half is made under the BDK xor this; the
// non-reversible step makes a key's left half under the key xor its halves; the variants
// are the transaction key xor theirs.
constexpr std::string_view kKeyMask = "C0C0C0C000000000C0C0C0C000000000";
constexpr std::string_view kHalfMask = "C0C0C0C000000000";
constexpr std::string_view kPinMask = "00000000000000FF00000000000000FF";
constexpr std::string_view kMacRequestMask = "000000000000FF00000000000000FF00";
constexpr std::string_view kMacResponseMask = "00000000FF00000000000000FF000000";
constexpr std::string_view kDataRequestMask = "0000000000FF00000000000000FF0000";
constexpr std::string_view kDataResponseMask = "000000FF00000000000000FF00000000";

// One block under a single or double-length key; the inputs are checked hex.
des::Secret Encrypt(std::string_view key, std::string_view block) {
  return Ciphered(block, key, key.size() == kBlock ? kSingle : kDouble);
}

des::Secret Joined(const des::Secret& left, const des::Secret& right) {
  des::Secret joined;
  joined.reserve(left.size() + right.size());
  joined.append(left).append(right);
  return joined;
}

// The non-reversible key generation process: the next key from `key` (32 digits) and the
// KSN register (the KSN's rightmost 64 bits, the counter up to the bit being set).
des::Secret NextKey(std::string_view key, std::string_view ksnRegister) {
  const std::string_view left = key.substr(0, kBlock);
  const std::string_view right = key.substr(kBlock);
  const des::Secret newRight = XorSecret(Encrypt(left, XorSecret(right, ksnRegister)), right);
  const des::Secret maskedLeft = XorSecret(left, kHalfMask),
                    maskedRight = XorSecret(right, kHalfMask);
  const des::Secret newLeft =
      XorSecret(Encrypt(maskedLeft, XorSecret(maskedRight, ksnRegister)), maskedRight);
  return Joined(newLeft, newRight);
}

// The data keys are one step more: each half of the variant encrypted under the variant.
des::Secret DataKey(const des::Secret& variant) {
  return Joined(Encrypt(variant, variant.view().substr(0, kBlock)),
                Encrypt(variant, variant.view().substr(kBlock)));
}

}  // namespace

CalcOutcome DukptKey(std::string_view key, bool fromInitial, std::string_view ksn, DukptUse use) {
  if (key.size() != 2 * kBlock || !IsHexText(key)) return Refused(kBadDukptKeyText);
  if (ksn.size() != kKsnDigits || !IsHexText(ksn)) return Refused(kBadKsnText);
  // The KSN's rightmost 64 bits: its register; the counter is their rightmost 21.
  const std::uint64_t low = des::BlockValue(ksn.substr(kKsnDigits - kBlock));
  const std::uint64_t counter = low & kCounterMask;
  if (std::popcount(counter) > kMaxCounterOnes) return Refused(kCounterOnesText);
  if (counter == 0 && use != DukptUse::kInitial) return Refused(kZeroCounterText);

  des::Secret current(key);
  if (!fromInitial) {
    // The KSN with its counter cleared, and of that the leftmost 64 bits.
    const std::string cleared =
        std::string(ksn.substr(0, kKsnDigits - kBlock)) + des::BlockHex(low & ~kCounterMask);
    const std::string_view left8 = std::string_view(cleared).substr(0, kBlock);
    current = Joined(Encrypt(key, left8), Encrypt(XorSecret(key, kKeyMask), left8));
  }
  if (use != DukptUse::kInitial) {
    // One step for each one-bit of the counter, from the highest: the register gains the
    // bits one by one.
    std::uint64_t reg = low & ~kCounterMask;
    for (std::uint64_t bit = std::uint64_t{1} << 20; bit != 0; bit >>= 1) {
      if ((counter & bit) == 0) continue;
      reg |= bit;
      current = NextKey(current, des::BlockHex(reg));
    }
  }
  switch (use) {
    case DukptUse::kInitial:
    case DukptUse::kTransaction:
      break;
    case DukptUse::kPin:
      current = XorSecret(current, kPinMask);
      break;
    case DukptUse::kMacRequest:
      current = XorSecret(current, kMacRequestMask);
      break;
    case DukptUse::kMacResponse:
      current = XorSecret(current, kMacResponseMask);
      break;
    case DukptUse::kDataRequest:
      current = DataKey(XorSecret(current, kDataRequestMask));
      break;
    case DukptUse::kDataResponse:
      current = DataKey(XorSecret(current, kDataResponseMask));
      break;
  }
  // XorSecret of texts of unequal lengths is empty, which ends here.
  if (current.size() != 2 * kBlock) return Refused(kEngineRefusedText, MessageIcon::kError);
  return Completed(std::move(current));
}

}  // namespace calc
