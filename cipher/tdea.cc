#include "cipher/tdea.h"

#include <cstring>

#include "cipher/bytes.h"
#include "des/bits.h"
#include "des/des.h"
#include "des/wipe.h"

namespace cipher {

Tdea::Tdea(Token, int keyCount) : keyCount_(keyCount) { des::LockPages(rounds_, sizeof rounds_); }

Tdea::Tdea(Tdea&& other) noexcept : keyCount_(other.keyCount_) {
  des::LockPages(rounds_, sizeof rounds_);
  std::memcpy(rounds_, other.rounds_, UsedBytes());
  des::Wipe(other.rounds_, other.UsedBytes());
}

Tdea::~Tdea() { des::Wipe(rounds_, UsedBytes()); }

std::optional<Tdea> Tdea::FromKey(std::span<const std::uint8_t> key) {
  if (key.size() != 8 && key.size() != 16 && key.size() != 24) return std::nullopt;
  // K1 K2 K1 for a double-length key, as the triple algorithm keys it.
  des::Secret hex = HexOf(key);
  if (key.size() == 16) {
    hex.reserve(3 * des::kBlockDigits);  // so that K1's digits stay where they are as they are read
    hex.append(hex.view().substr(0, des::kBlockDigits));
  }
  des::Secret bits(4 * hex.size(), '0');
  des::HexToBits(hex.c_str(), {bits.data(), bits.size() + 1});
  const bool single = key.size() == 8;
  des::Secret prepared(single ? des::kPreparedKeyBits : 3 * des::kPreparedKeyBits, '0');
  const bool made =
      single ? des::PermutedChoice1(bits.c_str(), std::span<char, des::kPreparedKeyText>(
                                                      prepared.data(), des::kPreparedKeyText))
             : des::PrepareTripleKey(bits.c_str(), std::span<char, des::kTriplePreparedText>(
                                                       prepared.data(), des::kTriplePreparedText));
  if (!made) return std::nullopt;
  return FromPrepared(prepared, single ? 1 : 3);
}

bool Tdea::MakeIn(std::optional<Tdea>& slot, std::string_view prepared, int keyCount) {
  slot.reset();
  const std::size_t size = keyCount < 2 ? des::kPreparedKeyBits : 3 * des::kPreparedKeyBits;
  if (prepared.size() < size) return false;
  slot.emplace(Token(), keyCount < 2 ? 1 : 3);
  if (des::PrepareRoundKeys(prepared.data(), slot->keyCount_, slot->rounds_)) return true;
  slot.reset();
  return false;
}

std::optional<Tdea> Tdea::FromPrepared(std::string_view prepared, int keyCount) {
  std::optional<Tdea> tdea;
  MakeIn(tdea, prepared, keyCount);
  return tdea;
}

std::uint64_t Tdea::EncryptWord(std::uint64_t block) const {
  return des::EncryptWordWith(rounds_, block, keyCount_);
}

std::uint64_t Tdea::DecryptWord(std::uint64_t block) const {
  return des::DecryptWordWith(rounds_, block, keyCount_);
}

bool Tdea::Run(std::span<std::uint8_t> blocks, bool encrypt) const {
  // Each block as a word straight through the engine: the key was checked when its round
  // keys were made, and every word is a block, so nothing is refused here.
  for (std::size_t at = 0; at + kBlockSize <= blocks.size(); at += kBlockSize) {
    const std::span<std::uint8_t, kBlockSize> block(blocks.data() + at, kBlockSize);
    const std::uint64_t word = WordOf(block);
    PutWord(encrypt ? EncryptWord(word) : DecryptWord(word), block);
  }
  return true;
}

bool Tdea::Encrypt(std::span<std::uint8_t> blocks) const { return Run(blocks, true); }
bool Tdea::Decrypt(std::span<std::uint8_t> blocks) const { return Run(blocks, false); }

}  // namespace cipher
