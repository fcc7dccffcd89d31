// DES and the triple algorithm (TDEA, encrypt-decrypt-encrypt) of FIPS 46-3 and NIST SP
// 800-67 as a block cipher: the key's permuted choice 1 made once and kept in secret storage,
// each block through the engine's block operations.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "cipher/block_cipher.h"
#include "des/secret.h"

namespace cipher {

class Tdea final : public BlockCipher {
 public:
  static constexpr std::size_t kBlockSize = 8;

  // A key of 8 bytes (single DES), 16 (the triple algorithm with K1 K2 K1) or 24 (K1 K2 K3);
  // none for another size. The parity bits are not looked at.
  static std::optional<Tdea> FromKey(std::span<const std::uint8_t> key);

  // The engine's prepared key as a calculation writes it: 56 characters '0'/'1' under key
  // count 1 (single DES), 168 (K1 K2 K3) under 2 or 3; none for anything else.
  static std::optional<Tdea> FromPrepared(std::string_view prepared, int keyCount);

  std::size_t BlockSize() const override { return kBlockSize; }
  [[nodiscard]] bool Encrypt(std::span<std::uint8_t> blocks) const override;
  [[nodiscard]] bool Decrypt(std::span<std::uint8_t> blocks) const override;

 private:
  Tdea(des::Secret prepared, int keyCount) : prepared_(std::move(prepared)), keyCount_(keyCount) {}
  bool Run(std::span<std::uint8_t> blocks, bool encrypt) const;

  des::Secret prepared_;
  int keyCount_;
};

// One 64-bit block through `key`, for the derivations that work on words; none should the
// engine refuse.
std::optional<std::uint64_t> EncryptWord(const Tdea& key, std::uint64_t block);

}  // namespace cipher
