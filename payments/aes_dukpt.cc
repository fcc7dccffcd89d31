#include "payments/aes_dukpt.h"

#include <bit>
#include <cstdint>
#include <optional>
#include <string>

#include "cipher/aes.h"
#include "cipher/bytes.h"
#include "des/bits.h"

namespace payments {
namespace {

using cipher::SecretBytes;

// The key's bytes and the algorithm indicator of an AES key of that size.
std::uint16_t AesIndicator(std::size_t bytes) { return static_cast<std::uint16_t>(bytes / 8); }

// The key that `key` derives from the derivation data of `use`, of `algorithm` and `bits`,
// with `tail` (8 bytes) at its end: AES-ECB of one data block for each 128 bits of the key
// made, the block's counter in its second byte (X9.24-3-2017, 6.3.2).
std::optional<SecretBytes> Derived(const SecretBytes& key, AesDukptUse use, std::uint16_t algorithm,
                                   std::uint16_t bits, const std::uint8_t (&tail)[8]) {
  const std::optional<cipher::Aes> aes = cipher::Aes::FromKey(key);
  if (!aes) return std::nullopt;
  const auto usage = static_cast<std::uint16_t>(use);
  SecretBytes made;
  for (std::uint8_t block = 1; made.size() < bits / 8u; ++block) {
    SecretBytes data = {0x01,
                        block,
                        static_cast<std::uint8_t>(usage >> 8),
                        static_cast<std::uint8_t>(usage & 0xFF),
                        static_cast<std::uint8_t>(algorithm >> 8),
                        static_cast<std::uint8_t>(algorithm & 0xFF),
                        static_cast<std::uint8_t>(bits >> 8),
                        static_cast<std::uint8_t>(bits & 0xFF)};
    data.insert(data.end(), std::begin(tail), std::end(tail));
    if (!aes->Encrypt(data)) return std::nullopt;
    made.insert(made.end(), data.begin(), data.end());
  }
  made.resize(bits / 8u);
  return made;
}

std::uint16_t BitsOf(AesDukptKeyType type) {
  switch (type) {
    case AesDukptKeyType::k2Tdea:
    case AesDukptKeyType::kAes128:
      return 128;
    case AesDukptKeyType::k3Tdea:
    case AesDukptKeyType::kAes192:
      return 192;
    case AesDukptKeyType::kAes256:
      return 256;
  }
  return 0;
}

}  // namespace

CalcOutcome AesDukptKey(std::string_view key, bool fromInitial, std::string_view ksn,
                        AesDukptUse use, AesDukptKeyType type) {
  std::optional<SecretBytes> current = cipher::BytesOfHex(key);
  if ((key.size() != 32 && key.size() != 48 && key.size() != 64) || !current)
    return Refused(Fault::kBadAesDukptKey);
  const std::optional<SecretBytes> serial = cipher::BytesOfHex(ksn);
  if (ksn.size() != kAesKsnDigits || !serial) return Refused(Fault::kBadAesKsn);
  const std::uint32_t counter =
      static_cast<std::uint32_t>(des::BlockValue("00000000" + std::string(ksn.substr(16))));
  if (std::popcount(counter) > kMaxAesCounterOnes) return Refused(Fault::kAesCounterOnes);
  if (counter == 0 && use != AesDukptUse::kInitial) return Refused(Fault::kZeroCounter);
  const std::uint16_t algorithm = AesIndicator(current->size());
  const std::uint16_t bits = static_cast<std::uint16_t>(8 * current->size());
  // The data's tail: the initial key ID for the initial key; else the ID's derivation half
  // (its last 4 bytes) and the counter as far as it goes.
  const auto tail = [&serial](std::uint32_t count) {
    struct Tail {
      std::uint8_t bytes[8];
    } t{};
    for (int i = 0; i < 4; ++i) t.bytes[i] = (*serial)[4 + i];
    for (int i = 0; i < 4; ++i) t.bytes[4 + i] = static_cast<std::uint8_t>(count >> (24 - 8 * i));
    return t;
  };
  if (!fromInitial) {
    std::uint8_t id[8];
    for (int i = 0; i < 8; ++i) id[i] = (*serial)[i];
    current = Derived(*current, AesDukptUse::kInitial, algorithm, bits, id);
    if (!current) return Refused(Fault::kEngineRefused);
  }
  if (use != AesDukptUse::kInitial) {
    // One derivation for each one-bit of the counter, from the highest: the counter as
    // far as its bits have been taken.
    std::uint32_t taken = 0;
    for (std::uint32_t bit = 0x80000000u; bit != 0; bit >>= 1) {
      if ((counter & bit) == 0) continue;
      taken |= bit;
      const auto t = tail(taken);
      current = Derived(*current, AesDukptUse::kDerivation, algorithm, bits, t.bytes);
      if (!current) return Refused(Fault::kEngineRefused);
    }
  }
  if (use != AesDukptUse::kInitial && use != AesDukptUse::kDerivation) {
    const auto t = tail(counter);
    current = Derived(*current, use, static_cast<std::uint16_t>(type), BitsOf(type), t.bytes);
    if (!current) return Refused(Fault::kEngineRefused);
  }
  return Completed(cipher::HexOf(*current));
}

}  // namespace payments
