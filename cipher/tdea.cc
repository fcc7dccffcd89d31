#include "cipher/tdea.h"

#include "cipher/bytes.h"
#include "des/bits.h"
#include "des/des.h"
#include "des/wipe.h"

namespace cipher {
namespace {

int Digit(char c) { return des::kDigitOfByte[static_cast<unsigned char>(c)]; }

}  // namespace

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
  return Tdea(std::move(prepared), single ? 1 : 3);
}

std::optional<Tdea> Tdea::FromPrepared(std::string_view prepared, int keyCount) {
  const std::size_t size = keyCount < 2 ? des::kPreparedKeyBits : 3 * des::kPreparedKeyBits;
  if (prepared.size() < size) return std::nullopt;
  des::Secret kept(prepared.substr(0, size));
  if (!des::IsBitString(kept.c_str(), size)) return std::nullopt;
  return Tdea(std::move(kept), keyCount < 2 ? 1 : 3);
}

bool Tdea::Run(std::span<std::uint8_t> blocks, bool encrypt) const {
  char text[des::kBlockText];
  bool done = true;
  for (std::size_t at = 0; done && at + kBlockSize <= blocks.size(); at += kBlockSize) {
    std::uint8_t* block = blocks.data() + at;
    for (std::size_t i = 0; i < kBlockSize; ++i) {
      text[2 * i] = des::kHexDigits[block[i] >> 4];
      text[2 * i + 1] = des::kHexDigits[block[i] & 15];
    }
    text[des::kBlockDigits] = '\0';
    done = encrypt ? des::EncryptBlock(prepared_.c_str(), text, keyCount_, text)
                   : des::DecryptBlock(prepared_.c_str(), text, keyCount_, text);
    for (std::size_t i = 0; done && i < kBlockSize; ++i)
      block[i] = static_cast<std::uint8_t>(Digit(text[2 * i]) << 4 | Digit(text[2 * i + 1]));
  }
  des::WipeObject(text);
  return done;
}

std::optional<std::uint64_t> EncryptWord(const Tdea& key, std::uint64_t block) {
  std::uint8_t bytes[Tdea::kBlockSize];
  PutWord(block, bytes);
  const bool done = key.Encrypt(bytes);
  const std::uint64_t result = WordOf(bytes);
  des::WipeObject(bytes);
  if (!done) return std::nullopt;
  return result;
}

bool Tdea::Encrypt(std::span<std::uint8_t> blocks) const { return Run(blocks, true); }
bool Tdea::Decrypt(std::span<std::uint8_t> blocks) const { return Run(blocks, false); }

}  // namespace cipher
