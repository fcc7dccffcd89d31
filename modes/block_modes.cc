/*
 * Transforms the caller's buffer in place: ECB hands it to the cipher in one call, CBC goes block
 * by block. A refusal ends CBC at once, with the earlier blocks already overwritten.
 */
#include "modes/block_modes.h"

#include <algorithm>

#include "cipher/bytes.h"

namespace modes {

bool EncryptEcb(const cipher::BlockCipher& cipher, std::span<std::uint8_t> data) {
  return cipher.Encrypt(data);
}

bool DecryptEcb(const cipher::BlockCipher& cipher, std::span<std::uint8_t> data) {
  return cipher.Decrypt(data);
}

bool EncryptCbc(const cipher::BlockCipher& cipher, std::span<const std::uint8_t> iv,
                std::span<std::uint8_t> data) {
  const std::size_t size = cipher.BlockSize();
  std::span<const std::uint8_t> before = iv;
  // No data means no step and true, which ChainMac relies on for a one-block message.
  for (std::size_t at = 0; at + size <= data.size(); at += size) {
    const std::span<std::uint8_t> block = data.subspan(at, size);
    cipher::XorInto(block, before);
    if (!cipher.Encrypt(block)) return false;
    // A view, not a copy: the block now holds the ciphertext that the next one is chained to.
    before = block;
  }
  return true;
}

bool DecryptCbc(const cipher::BlockCipher& cipher, std::span<const std::uint8_t> iv,
                std::span<std::uint8_t> data) {
  const std::size_t size = cipher.BlockSize();
  // The input block before this one, kept before its place is written.
  cipher::SecretBytes before(iv.begin(), iv.end()), current(size);
  for (std::size_t at = 0; at + size <= data.size(); at += size) {
    const std::span<std::uint8_t> block = data.subspan(at, size);
    std::copy(block.begin(), block.end(), current.begin());
    if (!cipher.Decrypt(block)) return false;
    cipher::XorInto(block, before);
    before.swap(current);
    // After an empty `iv` the first swap leaves `current` empty, and the next copy needs a whole
    // block of room.
    current.resize(size);
  }
  return true;
}

}  // namespace modes
