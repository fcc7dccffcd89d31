// The whole block operation in registers, from the block's hex text and the prepared key's
// characters to the result's hex text: the skeleton that the paths with one share
// (vbmi_block.h, avx2_block.h), included at the end of theirs. A path gives, in its
// namespace:
//
//   Digits, Half        a register of the block's digit values; a half of the block
//   DigitValues(text, digits)   false unless 16 digits and the terminator
//   AreBits(text, count)        false unless `count` characters '0' and '1'
//   RoundKeys(preparedKey, keys)   the sixteen round keys, each a Half
//   HalfFromDigits<H>(digits)   half H (0: L0, 1: R0) after IP
//   Round(left, right, key)     L xor f(R, K)
//   StoreResult(left, right, result)   the pre-output block R16 L16 after FP, as hex
//   PackedResult(left, right)   the same packed, digit i's value in bits 4i to 4i+3
//   DigitsOfPacked(packed)      the digit values of a packed block, as DigitValues gives them
//
// IP undoes FP, so a triple run goes from one pass to the next without either. Internal to
// the engine.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>

#include "des/des.h"
#include "des/path.h"
#include "des/wipe.h"

BLOCKWRIGHT_DES_TARGET_BEGIN
namespace des::detail::BLOCKWRIGHT_DES_NS {

// Sixteen rounds on L and R; after them L holds R16 and R holds L16: the pre-output block.
inline void Rounds(Half& left, Half& right, const Half (&keys)[16], bool reverse) {
  for (std::size_t i = 0; i < 16; ++i) {
    const Half mixed = Round(left, right, keys[reverse ? 15 - i : i]);
    left = right;
    right = mixed;
  }
  std::swap(left, right);  // no exchange after round 16
}

// The N passes (one, or three of a triple run) on L and R under `keys`, each pass with the
// key and direction of its stage.
template <std::size_t N, class Keys, class Stages>
inline void Passes(Half& left, Half& right, const Keys& keys, const Stages& stages) {
  for (std::size_t pass = 0; pass < N; ++pass)
    Rounds(left, right, keys[stages[pass].key], stages[pass].direction == Direction::kReverse);
}

// N passes with round keys made for this block alone; false (and an empty result) for a
// block or key that is not one.
template <std::size_t N, class Stages>
inline bool BlockOperation(const char* preparedKey, const char* block, const Stages& stages,
                           std::span<char, kBlockText> result) {
  constexpr std::size_t kKeys = N == 1 ? 1 : 3;
  Digits values{};
  if (!DigitValues(block, values) || !AreBits(preparedKey, kKeys * kPreparedKeyBits)) {
    result[0] = '\0';
    return false;
  }
  Half keys[kKeys][16];
  for (std::size_t k = 0; k < kKeys; ++k) RoundKeys(preparedKey + k * kPreparedKeyBits, keys[k]);
  Half left = HalfFromDigits<0>(values), right = HalfFromDigits<1>(values);
  Passes<N>(left, right, keys, stages);
  StoreResult(left, right, result);
  // The round keys, which do not fit in the registers, are not left on the stack: each
  // overwritten by a store of a zero register, a few dozen instructions (the registers
  // themselves are overwritten by the next work).
  for (auto& schedule : keys)
    for (Half& key : schedule) key = Half{};
  KeepStores(keys);
  return true;
}

// The round keys of one key or three, made once for many blocks, in `rounds` (64-byte
// aligned, room for three keys' sixteen); false for a prepared key that is not one.
template <std::size_t Keys>
inline bool RegisterRounds(const char* preparedKey, unsigned char* rounds) {
  static_assert(3 * 16 * sizeof(Half) <= kRoundKeysBytes);
  if (!AreBits(preparedKey, Keys * kPreparedKeyBits)) return false;
  auto* keys = reinterpret_cast<Half(*)[16]>(rounds);
  for (std::size_t k = 0; k < Keys; ++k) RoundKeys(preparedKey + k * kPreparedKeyBits, keys[k]);
  return true;
}

// A block as a 64-bit word (its first digit in the highest four bits) and packed (digit i in
// bits 4i to 4i+3), either way: the bytes reversed and each byte's two digits exchanged.
constexpr std::uint64_t Repacked(std::uint64_t value) {
  value = __builtin_bswap64(value);
  return (value & 0x0F0F0F0F0F0F0F0Full) << 4 | (value >> 4 & 0x0F0F0F0F0F0F0F0Full);
}
static_assert(Repacked(0x0123456789ABCDEFull) == 0xFEDCBA9876543210ull);

// N passes on a block held as a word under round keys that RegisterRounds made: no text, in
// or out.
template <std::size_t N, class Stages>
inline std::uint64_t RoundsOnWord(const unsigned char* rounds, std::uint64_t block,
                                  const Stages& stages) {
  const Digits values = DigitsOfPacked(Repacked(block));
  const auto* keys = reinterpret_cast<const Half(*)[16]>(rounds);
  Half left = HalfFromDigits<0>(values), right = HalfFromDigits<1>(values);
  Passes<N>(left, right, keys, stages);
  return Repacked(PackedResult(left, right));
}

}  // namespace des::detail::BLOCKWRIGHT_DES_NS
BLOCKWRIGHT_DES_TARGET_END
