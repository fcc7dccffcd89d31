// AES, the block cipher of FIPS 197, under keys of 128, 192 and 256 bits: the key expanded
// once into its round keys, kept in the object itself in secret storage and erased when it
// ends; each block through AES-NI where the processor has it (and the DES engine is not held
// to its portable path), else through a portable form that looks nothing up at an index
// made of secret data: the S-box is the inverse in GF(2^8) and the affine map of FIPS 197,
// worked out for eight bytes at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "cipher/block_cipher.h"
#include "des/secret.h"

namespace cipher {

class Aes final : public BlockCipher {
  struct Token {
    explicit Token() = default;
  };

 public:
  static constexpr std::size_t kBlockSize = 16;
  static constexpr std::size_t kMaxRounds = 14;

  // A key of 16, 24 or 32 bytes; none for another size. With `portable`, the portable form
  // even where AES-NI runs (for the tests of both).
  static std::optional<Aes> FromKey(std::span<const std::uint8_t> key, bool portable = false);

  // The path that blocks take: "aes-ni" or "portable".
  std::string_view Path() const { return aesNi_ ? "aes-ni" : "portable"; }

  std::size_t BlockSize() const override { return kBlockSize; }
  [[nodiscard]] bool Encrypt(std::span<std::uint8_t> blocks) const override;
  [[nodiscard]] bool Decrypt(std::span<std::uint8_t> blocks) const override;

  Aes(Token, std::size_t rounds, bool aesNi);
  // A key moved takes the round keys with it; the one moved from is erased.
  Aes(Aes&& other) noexcept;
  Aes& operator=(Aes&&) = delete;
  Aes(const Aes&) = delete;
  ~Aes() override;

 private:
  bool Run(std::span<std::uint8_t> blocks, bool encrypt) const;

  // The encryption's round keys, then the decryption's (the equivalent inverse cipher's,
  // for AES-NI: InvMixColumns applied to the inner ones).
  alignas(16) std::uint8_t keys_[2][(kMaxRounds + 1) * kBlockSize];
  std::size_t rounds_;
  bool aesNi_;
  des::SecretStretch stretch_{keys_, sizeof keys_};
};

// True when AES-NI runs here and blocks take it.
bool AesNiRunsHere();

}  // namespace cipher
