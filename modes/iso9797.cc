#include "modes/iso9797.h"

#include <algorithm>

#include "modes/block_modes.h"

namespace modes {
namespace {

// `bytes` times x in the field of 2^(8n) elements that NIST SP 800-38B (5.3) gives for
// n-byte blocks: a shift left by one bit, and the polynomial's constant where the highest
// bit falls out (1B for 64-bit blocks, 87 for 128-bit ones).
void Double(std::span<std::uint8_t> bytes) {
  const bool carry = !bytes.empty() && bytes[0] & 0x80;
  for (std::size_t i = 0; i < bytes.size(); ++i)
    bytes[i] =
        static_cast<std::uint8_t>(bytes[i] << 1 | (i + 1 < bytes.size() ? bytes[i + 1] >> 7 : 0));
  if (carry) bytes[bytes.size() - 1] ^= bytes.size() == 16 ? 0x87 : 0x1B;
}

}  // namespace

cipher::SecretBytes Padded(std::span<const std::uint8_t> data, Padding padding,
                           std::size_t blockSize) {
  cipher::SecretBytes padded;
  padded.reserve(data.size() + 2 * blockSize);
  if (padding == Padding::kMethod3) {
    padded.resize(blockSize);
    std::uint64_t bits = static_cast<std::uint64_t>(data.size()) * 8;
    for (std::size_t i = blockSize; i-- > 0 && bits != 0; bits >>= 8)
      padded[i] = static_cast<std::uint8_t>(bits);
  }
  padded.insert(padded.end(), data.begin(), data.end());
  if (padding == Padding::kMethod2) padded.push_back(0x80);
  const std::size_t tail = padded.size() % blockSize;
  if (tail != 0) padded.resize(padded.size() + blockSize - tail);
  if (padding == Padding::kMethod1 && data.empty()) padded.resize(blockSize);
  return padded;
}

std::optional<cipher::SecretBytes> ChainMac(const cipher::BlockCipher& chain,
                                            const cipher::BlockCipher& last,
                                            std::span<const std::uint8_t> padded,
                                            std::span<const std::uint8_t> iv) {
  const std::size_t size = chain.BlockSize();
  if (padded.size() < size || padded.size() % size != 0) return std::nullopt;
  cipher::SecretBytes blocks(padded.begin(), padded.end());
  const std::span<std::uint8_t> all(blocks);
  const std::size_t lastAt = blocks.size() - size;
  if (!EncryptCbc(chain, iv, all.first(lastAt))) return std::nullopt;
  // The last block chained to the one before it, or to the IV when it is the only one.
  const std::span<const std::uint8_t> before = lastAt > 0 ? all.subspan(lastAt - size, size) : iv;
  cipher::XorInto(all.subspan(lastAt), before);
  if (!last.Encrypt(all.subspan(lastAt))) return std::nullopt;
  return cipher::SecretBytes(all.begin() + static_cast<std::ptrdiff_t>(lastAt), all.end());
}

std::optional<cipher::SecretBytes> Cmac(const cipher::BlockCipher& cipher,
                                        std::span<const std::uint8_t> message) {
  const std::size_t size = cipher.BlockSize();
  cipher::SecretBytes subkey(size, 0);
  if (!cipher.Encrypt(subkey)) return std::nullopt;
  Double(subkey);
  const bool whole = !message.empty() && message.size() % size == 0;
  if (!whole) Double(subkey);
  cipher::SecretBytes blocks(message.begin(), message.end());
  if (!whole) {
    blocks.push_back(0x80);
    blocks.resize(blocks.size() + (size - blocks.size() % size) % size);
  }
  cipher::XorInto(std::span<std::uint8_t>(blocks).last(size), subkey);
  if (!EncryptCbc(cipher, {}, blocks)) return std::nullopt;
  return cipher::SecretBytes(blocks.end() - static_cast<std::ptrdiff_t>(size), blocks.end());
}

}  // namespace modes
