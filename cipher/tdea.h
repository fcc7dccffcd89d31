// DES and the triple algorithm (TDEA, encrypt-decrypt-encrypt) of FIPS 46-3 and NIST SP
// 800-67 as a block cipher: the key's round keys made once, in the engine's form, and kept in
// secret storage; each block through the engine's block operations on them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "cipher/block_cipher.h"
#include "des/des.h"
#include "des/secret.h"

namespace cipher {

class Tdea final : public BlockCipher {
  // What only Tdea can make: a key is made by FromKey or FromPrepared, in place.
  struct Token {
    explicit Token() = default;
  };

 public:
  static constexpr std::size_t kBlockSize = 8;

  // A key of 8 bytes (single DES), 16 (the triple algorithm with K1 K2 K1) or 24 (K1 K2 K3);
  // none for another size. The parity bits are not looked at.
  static std::optional<Tdea> FromKey(std::span<const std::uint8_t> key);

  // The engine's prepared key as a calculation writes it: 56 characters '0'/'1' under key
  // count 1 (single DES), 168 (K1 K2 K3) under 2 or 3; none for anything else.
  static std::optional<Tdea> FromPrepared(std::string_view prepared, int keyCount);
  // The same made in `slot`, where it is to live, with no copy of its round keys on the way;
  // false, and `slot` empty, for a prepared key that is not one.
  static bool MakeIn(std::optional<Tdea>& slot, std::string_view prepared, int keyCount);

  std::size_t BlockSize() const override { return kBlockSize; }
  [[nodiscard]] bool Encrypt(std::span<std::uint8_t> blocks) const override;
  [[nodiscard]] bool Decrypt(std::span<std::uint8_t> blocks) const override;

  // One block as a 64-bit word (its first byte in the highest eight bits), for the
  // derivations that work on words.
  std::uint64_t EncryptWord(std::uint64_t block) const;
  std::uint64_t DecryptWord(std::uint64_t block) const;

  // A key with no round keys yet, for FromPrepared alone (it takes a Token).
  Tdea(Token, int keyCount);
  // A key moved takes the round keys with it; the one moved from is erased.
  Tdea(Tdea&& other) noexcept;
  Tdea& operator=(Tdea&&) = delete;
  Tdea(const Tdea&) = delete;
  ~Tdea() override;

 private:
  bool Run(std::span<std::uint8_t> blocks, bool encrypt) const;
  // The bytes of round keys that the key count uses: a third of the room for single DES.
  std::size_t UsedBytes() const { return (keyCount_ < 2 ? 1 : 3) * (des::kRoundKeysBytes / 3); }

  // The round keys in the object itself, no allocation for a key that lives as long as a
  // calculation: its pages locked, known to WipeAllSecrets, and erased when it ends.
  alignas(64) unsigned char rounds_[des::kRoundKeysBytes];
  int keyCount_;
  des::SecretStretch stretch_{rounds_, sizeof rounds_};
};

}  // namespace cipher
