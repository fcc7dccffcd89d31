#include "cipher/bytes.h"

#include "des/bits.h"

namespace cipher {

std::optional<SecretBytes> BytesOfHex(std::string_view hex) {
  if (hex.size() % 2 != 0 || des::HexPrefixLength(hex) != hex.size()) return std::nullopt;
  SecretBytes bytes(hex.size() / 2);
  for (std::size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = static_cast<std::uint8_t>(des::DigitValue(hex[2 * i]) << 4 |
                                         des::DigitValue(hex[2 * i + 1]));
  return bytes;
}

des::Secret HexOf(std::span<const std::uint8_t> bytes) {
  des::Secret hex(2 * bytes.size(), '0');
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    hex[2 * i] = des::kHexDigits[bytes[i] >> 4];
    hex[2 * i + 1] = des::kHexDigits[bytes[i] & 15];
  }
  return hex;
}

std::uint64_t WordOf(std::span<const std::uint8_t, 8> bytes) {
  std::uint64_t word = 0;
  for (const std::uint8_t byte : bytes) word = word << 8 | byte;
  return word;
}

void PutWord(std::uint64_t word, std::span<std::uint8_t, 8> bytes) {
  for (std::size_t i = 8; i-- > 0; word >>= 8) bytes[i] = static_cast<std::uint8_t>(word);
}

void XorInto(std::span<std::uint8_t> a, std::span<const std::uint8_t> b) {
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) a[i] ^= b[i];
}

}  // namespace cipher
