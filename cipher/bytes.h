// Bytes that may be secret (a key, a block of a key, a MAC's input), in storage that is
// locked and erased as a des::Secret's, and their hex text at the edges.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "des/secret.h"

namespace cipher {

using SecretBytes = std::vector<std::uint8_t, des::SecretAllocator<std::uint8_t>>;

// The bytes of an even number of hex digits 0-9 and A-F (upper case); none for any other
// text.
std::optional<SecretBytes> BytesOfHex(std::string_view hex);

// The upper-case hex of `bytes`, two digits a byte.
des::Secret HexOf(std::span<const std::uint8_t> bytes);

// The same two, into the caller's storage: the bytes of `hex` into `bytes`, which is half
// its size (false, and `bytes` as it was, for any other size or text), and the hex of
// `bytes` into `hex`, twice its size.
[[nodiscard]] bool ReadHex(std::string_view hex, std::span<std::uint8_t> bytes);
void WriteHex(std::span<const std::uint8_t> bytes, std::span<char> hex);

// The eight bytes of a 64-bit block, the most significant first, and back.
std::uint64_t WordOf(std::span<const std::uint8_t, 8> bytes);
void PutWord(std::uint64_t word, std::span<std::uint8_t, 8> bytes);

// `a` xor `b` into `a`; both of one size.
void XorInto(std::span<std::uint8_t> a, std::span<const std::uint8_t> b);

}  // namespace cipher
