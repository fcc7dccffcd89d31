// What a key ceremony makes: a new key from a source of random bytes, and a key split into
// components that custodians hold, each of odd parity, whose XOR is the key. Window-free,
// like the other key tools; it never throws.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>

#include "des/secret.h"
#include "payments/outcome.h"

namespace payments {

// Fills its bytes from the operating system's generator; false when it gives none.
using RandomSource = std::function<bool(std::span<std::uint8_t>)>;

inline constexpr std::size_t kMinComponents = 2;
inline constexpr std::size_t kMaxComponents = 9;

// A new key of `keyLength` (16, 32 or 48 digits): random bytes with odd parity, drawn anew
// while KeyWeaknesses finds anything in them (a weak or semi-weak DES key, K1 = K2, K2 =
// K3). None when the source fails, or gives no fit key in a few draws (a broken source).
std::optional<des::Secret> GenerateKey(KeyLength keyLength, const RandomSource& random);

// `count` (kMinComponents to kMaxComponents) components of a whole key of odd parity: all
// but the last random with odd parity, the last the key xor them, drawn anew while
// ComponentFaults finds two alike or one that is the key. Each byte's parity is the count's:
// their XOR is the key for an odd count, and for an even count the key with each parity bit
// flipped, the same DES key. None when the source fails (or repeats itself), or the key or
// count is not one.
std::optional<des::SecretList> SplitKey(std::string_view key, std::size_t count,
                                        const RandomSource& random);

// The XOR of components, with each byte's parity bit set as `count`'s parity leaves it:
// what SplitKey's components combine into.
des::Secret CombinedKeyOf(std::string_view key, std::size_t count);

}  // namespace payments
