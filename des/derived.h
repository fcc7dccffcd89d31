// The standard's tables in the forms the engine applies them, all derived at compile time
// from tables.h: 0-based source positions, the key schedule's rotations folded into PC-2,
// and the selection functions' entry index and output bits. Internal to the engine.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "des/tables.h"

namespace des::detail {

// A list of 0-based source positions, one per output position; kZeroByte makes a zero.
template <std::size_t N>
using Index = std::array<std::uint8_t, N>;
inline constexpr std::uint8_t kZeroByte = 0xFF;

// The 0-based form of a table of 1-based positions.
template <std::size_t N>
constexpr Index<N> ZeroBased(const std::array<std::uint8_t, N>& table) {
  Index<N> index{};
  for (std::size_t n = 0; n < N; ++n) index[n] = static_cast<std::uint8_t>(table[n] - 1);
  return index;
}

inline constexpr auto kPC1From = ZeroBased(fips::kPC1);
inline constexpr auto kIPFrom = ZeroBased(fips::kIP);
inline constexpr auto kFPFrom = ZeroBased(fips::kFP);
inline constexpr auto kEFrom = ZeroBased(fips::kE);  // positions within the right half
inline constexpr auto kPFrom = ZeroBased(fips::kP);

// The key schedule. C and D are the 28-character halves of the prepared key; before round
// r (1 to 16) each has been rotated left by the sum of the first r shifts of the standard's
// list (each 1 or 2 positions).
inline constexpr std::size_t kRegisterBits = 28;
inline constexpr auto kRotationBefore = [] {
  std::array<std::uint8_t, 16> total{};
  int sum = 0;
  for (std::size_t r = 0; r < 16; ++r) {
    sum += fips::kLeftShifts[r];
    total[r] = static_cast<std::uint8_t>(sum % kRegisterBits);
  }
  return total;
}();

// Round key R+1 as one permutation of the prepared key: PC-2 of C and D rotated for that
// round. C rotated left by s holds C's character (i + s) mod 28 at position i, and D alike.
template <std::size_t R>
inline constexpr Index<48> kRoundKeyFrom = [] {
  Index<48> from{};
  const std::size_t s = kRotationBefore[R];
  for (std::size_t n = 0; n < from.size(); ++n) {
    const std::size_t p = fips::kPC2[n] - 1u;  // 0-27 in C, 28-55 in D
    const std::size_t half = p < kRegisterBits ? 0 : kRegisterBits;
    from[n] = static_cast<std::uint8_t>(half + (p - half + s) % kRegisterBits);
  }
  return from;
}();
static_assert(kRoundKeyFrom<0>[0] == 14, "K1 bit 1 is C1 bit 14, which is C0 bit 15");

// C and D as they stand before round R+1, Cn Dn (n = R+1), as one permutation of the
// prepared key C0 D0: each half rotated left by kRotationBefore[R]. Only a trace asks for
// them; the round keys take PC-2 of them in one step.
template <std::size_t R>
inline constexpr Index<56> kRegistersFrom = [] {
  Index<56> from{};
  const std::size_t s = kRotationBefore[R];
  for (std::size_t n = 0; n < from.size(); ++n) {
    const std::size_t half = n < kRegisterBits ? 0 : kRegisterBits;
    from[n] = static_cast<std::uint8_t>(half + (n - half + s) % kRegisterBits);
  }
  return from;
}();

// The selection functions. Box b takes expansion bits 6b+1 to 6b+6, x1 to x6, and looks up
// row x1x6, column x2x3x4x5: entry 32 x1 + 16 x6 + 8 x2 + 4 x3 + 2 x4 + x5 of its table.
inline constexpr std::array<std::uint8_t, 6> kIndexWeights = {32, 8, 4, 2, 1, 16};

// The six expansion bits of box b moved to bytes 8b to 8b+5, zeros at 8b+6 and 8b+7, so
// that one sum per eight bytes adds up a box's weighted bits.
inline constexpr auto kBoxSlotsFrom = [] {
  Index<64> from{};
  for (std::size_t b = 0; b < 8; ++b)
    for (std::size_t j = 0; j < 8; ++j)
      from[8 * b + j] = j < 6 ? static_cast<std::uint8_t>(6 * b + j) : kZeroByte;
  return from;
}();

// The slots' layout straight from the right half (E, then slots), and from the prepared
// key (round key R+1, then slots): the round xors the two in that layout.
inline constexpr auto kESlotsFrom = [] {
  Index<64> from{};
  for (std::size_t n = 0; n < from.size(); ++n)
    from[n] = kBoxSlotsFrom[n] == kZeroByte ? kZeroByte : kEFrom[kBoxSlotsFrom[n]];
  return from;
}();

// The slots' round keys come from the prepared key read as a 64-byte view, C at bytes 0-27
// and D at 32-59: boxes 1-4 take only C's bits and boxes 5-8 only D's, so each half of the
// slots comes from its own half of the view, which halves the shuffles that connect them.
inline constexpr std::size_t kDViewOffset = 32;
template <std::size_t R>
inline constexpr Index<64> kRoundKeySlotsFrom = [] {
  Index<64> from{};
  for (std::size_t n = 0; n < from.size(); ++n) {
    if (kBoxSlotsFrom[n] == kZeroByte) {
      from[n] = kZeroByte;
    } else {
      const std::size_t p = kRoundKeyFrom<R>[kBoxSlotsFrom[n]];
      from[n] = static_cast<std::uint8_t>(p < kRegisterBits ? p : p - kRegisterBits + kDViewOffset);
    }
  }
  return from;
}();

// The weight of each slot of kBoxSlotsFrom's layout, zero for the two empty slots.
inline constexpr auto kSlotWeights = [] {
  std::array<std::uint8_t, 64> weights{};
  for (std::size_t b = 0; b < 8; ++b)
    for (std::size_t j = 0; j < 6; ++j) weights[8 * b + j] = kIndexWeights[j];
  return weights;
}();

// For box b and entry i, the four output bits of Sb(i) as the numbers 0 and 1, most
// significant first.
using SBoxEntry = std::array<std::uint8_t, 4>;
inline constexpr auto kSBoxBits = [] {
  std::array<std::array<SBoxEntry, 64>, 8> boxes{};
  for (std::size_t b = 0; b < 8; ++b)
    for (std::size_t i = 0; i < 64; ++i)
      for (std::size_t bit = 0; bit < 4; ++bit)
        boxes[b][i][bit] = (fips::kS[b][i] >> (3 - bit)) & 1;
  return boxes;
}();
static_assert(kSBoxBits[0][1] == SBoxEntry{0, 1, 0, 0}, "S1 row 0 column 1 is 4");

// The selection functions and P together: for box b and entry i, the 32 output positions
// of P, holding bit q of Sb(i) as the number 0 or 1 where P takes it (P's source position
// 4b + q), and 0 elsewhere. The cipher function's output is the or of the eight boxes'.
struct SPEntry {
  alignas(32) std::uint8_t bit[32];
};
inline constexpr auto kSPBits = [] {
  std::array<std::array<SPEntry, 64>, 8> boxes{};
  for (std::size_t b = 0; b < 8; ++b)
    for (std::size_t i = 0; i < 64; ++i)
      for (std::size_t m = 0; m < kPFrom.size(); ++m)
        if (kPFrom[m] / 4 == b) boxes[b][i].bit[m] = kSBoxBits[b][i][kPFrom[m] % 4];
  return boxes;
}();

}  // namespace des::detail
