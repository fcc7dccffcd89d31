/*
 * Applies a block cipher to a buffer in place: ECB hands over the whole span at once, CBC chains
 * block by block, so a false from CBC can leave earlier blocks already changed.
 */
#include "modes/block_modes.h"

#include <algorithm>

#include "cipher/bytes.h"
#include "des/wipe.h"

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
  // 20 bytes in 8-byte blocks: blocks at 0 and 8, the last 4 bytes untouched.
  for (std::size_t at = 0; at + size <= data.size(); at += size) {
    const std::span<std::uint8_t> block = data.subspan(at, size);
    cipher::XorInto(block, before);
    if (!cipher.Encrypt(block)) return false;
    // A view is enough: this ciphertext stays in place while the next block is XORed with it.
    before = block;
  }
  return true;
}

bool DecryptCbc(const cipher::BlockCipher& cipher, std::span<const std::uint8_t> iv,
                std::span<std::uint8_t> data) {
  const std::size_t size = cipher.BlockSize();
  if (size > cipher::kMaxBlockSize) return false;
  // The input block before this one (none before the first block with the IV of zeros),
  // kept before its place is written.
  std::uint8_t before[cipher::kMaxBlockSize] = {}, current[cipher::kMaxBlockSize];
  // A longer IV is cut to one block, a shorter one filled up with zeros at its end.
  std::copy(iv.begin(), iv.begin() + std::min(iv.size(), size), before);
  bool done = true;
  for (std::size_t at = 0; done && at + size <= data.size(); at += size) {
    const std::span<std::uint8_t> block = data.subspan(at, size);
    std::copy(block.begin(), block.end(), current);
    // A failure ends the loop through `done`, not a return, so that both buffers are still wiped.
    done = cipher.Decrypt(block);
    cipher::XorInto(block, std::span(before, size));
    std::copy(current, current + size, before);
  }
  des::WipeObject(before);
  des::WipeObject(current);
  return done;
}

}  // namespace modes
