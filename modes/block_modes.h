// The confidentiality modes of NIST SP 800-38A (FIPS 81 for DES) over any block cipher:
// ECB, each block alone, and CBC, each block chained to the one before it, the first to
// the initialisation vector. On whole blocks, in place; false should the cipher refuse one.
#pragma once

#include <cstdint>
#include <span>

#include "cipher/block_cipher.h"

namespace modes {

[[nodiscard]] bool EncryptEcb(const cipher::BlockCipher& cipher, std::span<std::uint8_t> data);
[[nodiscard]] bool DecryptEcb(const cipher::BlockCipher& cipher, std::span<std::uint8_t> data);

// `iv` is one block, or empty for the vector of zeros (under which the first block goes
// through as under ECB).
[[nodiscard]] bool EncryptCbc(const cipher::BlockCipher& cipher, std::span<const std::uint8_t> iv,
                              std::span<std::uint8_t> data);
[[nodiscard]] bool DecryptCbc(const cipher::BlockCipher& cipher, std::span<const std::uint8_t> iv,
                              std::span<std::uint8_t> data);

}  // namespace modes
