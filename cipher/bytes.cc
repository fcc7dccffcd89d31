#include "cipher/bytes.h"

#include "des/bits.h"

namespace cipher {

bool ReadHex(std::string_view hex, std::span<std::uint8_t> bytes) {
  if (hex.size() != 2 * bytes.size()) return false;
  // Every digit looked up once: a byte that is no digit has the value -1, whose bits stay
  // in the OR of them all; checked whole before a byte is written.
  int values = 0;
  for (const char c : hex) values |= des::kDigitOfByte[static_cast<unsigned char>(c)];
  if (values < 0) return false;
  for (std::size_t i = 0; i < bytes.size(); ++i)
    bytes[i] =
        static_cast<std::uint8_t>(des::kDigitOfByte[static_cast<unsigned char>(hex[2 * i])] << 4 |
                                  des::kDigitOfByte[static_cast<unsigned char>(hex[2 * i + 1])]);
  return true;
}

void WriteHex(std::span<const std::uint8_t> bytes, std::span<char> hex) {
  for (std::size_t i = 0; i < bytes.size() && 2 * i + 1 < hex.size(); ++i) {
    hex[2 * i] = des::kHexDigits[bytes[i] >> 4];
    hex[2 * i + 1] = des::kHexDigits[bytes[i] & 15];
  }
}

std::optional<SecretBytes> BytesOfHex(std::string_view hex) {
  if (hex.size() % 2 != 0) return std::nullopt;
  SecretBytes bytes(hex.size() / 2);
  if (!ReadHex(hex, bytes)) return std::nullopt;
  return bytes;
}

des::Secret HexOf(std::span<const std::uint8_t> bytes) {
  des::Secret hex(2 * bytes.size(), '0');
  WriteHex(bytes, {hex.data(), hex.size()});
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
