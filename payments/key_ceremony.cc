#include "payments/key_ceremony.h"

#include "cipher/bytes.h"
#include "payments/key_tools.h"

namespace payments {
namespace {

constexpr std::size_t kBlockBytes = 8;
// A fit draw fails about once in 2^51 (FIPS 74's 16 weak and semi-weak keys among 2^56):
// a source that gives no fit key in this many draws is broken (one that repeats itself).
constexpr int kMostDraws = 16;

// `size` random bytes, each with odd parity; none when the source fails.
std::optional<cipher::SecretBytes> RandomOddBytes(std::size_t size, const RandomSource& random) {
  cipher::SecretBytes bytes(size);
  if (!random(bytes)) return std::nullopt;
  SetOddParity(bytes);
  return bytes;
}

}  // namespace

std::optional<des::Secret> GenerateKey(KeyLength keyLength, const RandomSource& random) {
  const std::size_t size = kBlockBytes * static_cast<std::size_t>(calc::KeyCountOf(keyLength));
  for (int draw = 0; draw < kMostDraws; ++draw) {
    const std::optional<cipher::SecretBytes> bytes = RandomOddBytes(size, random);
    if (!bytes) return std::nullopt;
    des::Secret key = cipher::HexOf(*bytes);
    if (KeyWeaknesses(key, keyLength).empty()) return key;
  }
  return std::nullopt;
}

des::Secret CombinedKeyOf(std::string_view key, std::size_t count) {
  des::Secret combined(key);
  if (count % 2 != 0) return combined;
  // Every parity bit flipped: the lowest bit of each byte, in its second digit.
  for (std::size_t at = 1; at < combined.size(); at += 2)
    combined[at] = des::kHexDigits[des::DigitValue(combined[at]) ^ 1];
  return combined;
}

std::optional<des::SecretList> SplitKey(std::string_view key, std::size_t count,
                                        const RandomSource& random) {
  if (!IsWholeKey(key) || count < kMinComponents || count > kMaxComponents) return std::nullopt;
  const std::optional<cipher::SecretBytes> keyBytes = cipher::BytesOfHex(key);
  const des::Secret combined = CombinedKeyOf(key, count);
  // ComponentFaults also names the key's own weaknesses, which no draw changes.
  const std::size_t keyFaults = KeyWeaknesses(combined, *KeyLengthFor(combined.size())).size();
  for (int draw = 0; draw < kMostDraws; ++draw) {
    des::SecretList components;
    cipher::SecretBytes last(*keyBytes);
    for (std::size_t i = 0; i + 1 < count; ++i) {
      const std::optional<cipher::SecretBytes> part = RandomOddBytes(keyBytes->size(), random);
      if (!part) return std::nullopt;
      cipher::XorInto(last, *part);
      components.push_back(cipher::HexOf(*part));
    }
    // The last component: the key xor the others, its parity bits then set odd, which
    // leaves the XOR of all with the parity of `count`.
    SetOddParity(last);
    components.push_back(cipher::HexOf(last));
    if (ComponentFaults(components, combined).size() == keyFaults) return components;
  }
  return std::nullopt;
}

}  // namespace payments
