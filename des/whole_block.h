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
//
// IP undoes FP, so a triple run goes from one pass to the next without either. Internal to
// the engine.
#pragma once

#include <array>
#include <cstddef>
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

// N passes (one, or three of a triple run); false (and an empty result) for a block or key
// that is not one.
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
  for (std::size_t pass = 0; pass < N; ++pass)
    Rounds(left, right, keys[stages[pass].key], stages[pass].direction == Direction::kReverse);
  StoreResult(left, right, result);
  // The round keys, which do not fit in the registers, are not left on the stack: each
  // overwritten by a store of a zero register, a few dozen instructions (the registers
  // themselves are overwritten by the next work).
  for (auto& schedule : keys)
    for (Half& key : schedule) key = Half{};
  KeepStores(keys);
  return true;
}

}  // namespace des::detail::BLOCKWRIGHT_DES_NS
BLOCKWRIGHT_DES_TARGET_END
