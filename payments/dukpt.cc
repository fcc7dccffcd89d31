#include "payments/dukpt.h"

#include <bit>
#include <cstdint>
#include <optional>

#include "cipher/bytes.h"
#include "cipher/tdea.h"
#include "des/bits.h"
#include "payments/outcome.h"

namespace payments {
namespace {

constexpr std::uint64_t kCounterMask = (std::uint64_t{1} << 21) - 1;

// A double-length key as its two halves, in secret storage.
class DoubleKey {
 public:
  DoubleKey(std::uint64_t left, std::uint64_t right) : bytes_(16) { Set(left, right); }
  explicit DoubleKey(cipher::SecretBytes bytes) : bytes_(std::move(bytes)) {}
  std::uint64_t Left() const { return cipher::WordOf(std::span(bytes_).first<8>()); }
  std::uint64_t Right() const { return cipher::WordOf(std::span(bytes_).last<8>()); }
  void Set(std::uint64_t left, std::uint64_t right) {
    cipher::PutWord(left, std::span(bytes_).first<8>());
    cipher::PutWord(right, std::span(bytes_).last<8>());
  }
  // The key xor a mask that is the same in both halves: the standard's variants.
  void Xor(std::uint64_t mask) { Set(Left() ^ mask, Right() ^ mask); }
  std::span<const std::uint8_t> Bytes() const { return bytes_; }

 private:
  cipher::SecretBytes bytes_;
};

// Masks of the standard, each the same in both halves of a key: the initial key's right half
// is made under the BDK xor kKeyMask, the non-reversible step makes a key's left half under
// the key xor it; the variants are the transaction key xor theirs.
constexpr std::uint64_t kKeyMask = 0xC0C0C0C000000000;
constexpr std::uint64_t kPinMask = 0x00000000000000FF;
constexpr std::uint64_t kMacRequestMask = 0x000000000000FF00;
constexpr std::uint64_t kMacResponseMask = 0x00000000FF000000;
constexpr std::uint64_t kDataRequestMask = 0x0000000000FF0000;
constexpr std::uint64_t kDataResponseMask = 0x000000FF00000000;

// `block` under a single-length key given as a word.
std::optional<std::uint64_t> UnderHalf(std::uint64_t key, std::uint64_t block) {
  std::uint8_t bytes[8];
  cipher::PutWord(key, bytes);
  const std::optional<cipher::Tdea> des = cipher::Tdea::FromKey(bytes);
  des::WipeObject(bytes);
  if (!des) return std::nullopt;
  return des->EncryptWord(block);
}

// `block` under a double-length key.
std::optional<std::uint64_t> Under(const DoubleKey& key, std::uint64_t block) {
  const std::optional<cipher::Tdea> tdea = cipher::Tdea::FromKey(key.Bytes());
  if (!tdea) return std::nullopt;
  return tdea->EncryptWord(block);
}

// The non-reversible key generation process: the next key from `key` and the KSN register
// (the KSN's rightmost 64 bits, the counter up to the bit being set).
bool NextKey(DoubleKey& key, std::uint64_t ksnRegister) {
  const std::uint64_t left = key.Left(), right = key.Right();
  const std::optional<std::uint64_t> newRight = UnderHalf(left, right ^ ksnRegister);
  const std::optional<std::uint64_t> newLeft =
      UnderHalf(left ^ kKeyMask, right ^ kKeyMask ^ ksnRegister);
  if (!newRight || !newLeft) return false;
  key.Set(*newLeft ^ right ^ kKeyMask, *newRight ^ right);
  return true;
}

// The data keys are one step more: each half of the variant encrypted under the variant.
bool ToDataKey(DoubleKey& variant) {
  const std::optional<std::uint64_t> left = Under(variant, variant.Left()),
                                     right = Under(variant, variant.Right());
  if (!left || !right) return false;
  variant.Set(*left, *right);
  return true;
}

}  // namespace

CalcOutcome DukptKey(std::string_view key, bool fromInitial, std::string_view ksn, DukptUse use) {
  std::optional<cipher::SecretBytes> keyBytes = cipher::BytesOfHex(key);
  if (key.size() != 32 || !keyBytes) return Refused(Fault::kBadDukptKey);
  if (ksn.size() != kKsnDigits || !IsHexText(ksn)) return Refused(Fault::kBadKsn);
  // The KSN's rightmost 64 bits: its register; the counter is their rightmost 21.
  const std::uint64_t low = des::BlockValue(ksn.substr(kKsnDigits - 16));
  const std::uint64_t counter = low & kCounterMask;
  if (std::popcount(counter) > kMaxCounterOnes) return Refused(Fault::kCounterOnes);
  if (counter == 0 && use != DukptUse::kInitial) return Refused(Fault::kZeroCounter);

  DoubleKey current(std::move(*keyBytes));
  bool done = true;
  if (!fromInitial) {
    // The KSN with its counter cleared, and of that the leftmost 64 bits.
    const std::uint64_t left8 =
        des::BlockValue(ksn.substr(0, 4)) << 48 | (low & ~kCounterMask) >> 16;
    DoubleKey masked(current.Left() ^ kKeyMask, current.Right() ^ kKeyMask);
    const std::optional<std::uint64_t> left = Under(current, left8), right = Under(masked, left8);
    done = left && right;
    if (done) current.Set(*left, *right);
  }
  if (use != DukptUse::kInitial) {
    // One step for each one-bit of the counter, from the highest: the register gains the
    // bits one by one.
    std::uint64_t reg = low & ~kCounterMask;
    for (std::uint64_t bit = std::uint64_t{1} << 20; done && bit != 0; bit >>= 1) {
      if ((counter & bit) == 0) continue;
      reg |= bit;
      done = NextKey(current, reg);
    }
  }
  switch (use) {
    case DukptUse::kInitial:
    case DukptUse::kTransaction:
      break;
    case DukptUse::kPin:
      current.Xor(kPinMask);
      break;
    case DukptUse::kMacRequest:
      current.Xor(kMacRequestMask);
      break;
    case DukptUse::kMacResponse:
      current.Xor(kMacResponseMask);
      break;
    case DukptUse::kDataRequest:
      current.Xor(kDataRequestMask);
      done = done && ToDataKey(current);
      break;
    case DukptUse::kDataResponse:
      current.Xor(kDataResponseMask);
      done = done && ToDataKey(current);
      break;
  }
  if (!done) return Refused(Fault::kEngineRefused);
  return Completed(cipher::HexOf(current.Bytes()));
}

}  // namespace payments
