// The selection functions S1-S8 followed by the permutation P, as each path computes them:
// the 48 bits of expansion xor round key in, in box slots (kBoxSlotsFrom's layout: box b's
// six bits at bytes 8b to 8b+5, zeros at 8b+6 and 8b+7), and the 32 bits of the cipher
// function f out, all as the numbers 0 and 1. Internal to the engine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "des/chunks.h"
#include "des/derived.h"
#include "des/path.h"

BLOCKWRIGHT_DES_TARGET_BEGIN
namespace des::detail::BLOCKWRIGHT_DES_NS {

#if BLOCKWRIGHT_DES_KIND == BLOCKWRIGHT_DES_KIND_VBMI
// Everything in registers. Output bit m of P is bit q of box b's four, where 4b + q is
// P's 0-based source position m; so each of the 32 output lanes looks up its own box, with
// the box's 64 values as a table (pairs of boxes per VPERMI2B), and tests its own bit.
struct LaneTables {
  alignas(64) std::uint8_t boxByte[64];  // the byte that holds lane m's box index: 8b
  // 64 for the odd box of a pair, which is the second table
  alignas(64) std::uint8_t tableHalf[64];
  alignas(64) std::uint8_t bitOfBox[64];  // the box value's bit that lane m takes: 8 >> q
  alignas(64) std::uint8_t weights[64];   // kSlotWeights
  std::uint64_t lanesOfPair[4];           // the lanes whose box is 2w+1 or 2w+2
};
inline constexpr LaneTables kLanes = [] {
  LaneTables t{};
  for (std::size_t m = 0; m < kPFrom.size(); ++m) {
    const std::size_t b = kPFrom[m] / 4, q = kPFrom[m] % 4;
    t.boxByte[m] = static_cast<std::uint8_t>(8 * b);
    t.tableHalf[m] = static_cast<std::uint8_t>(64 * (b % 2));
    t.bitOfBox[m] = static_cast<std::uint8_t>(8 >> q);
    t.lanesOfPair[b / 2] |= std::uint64_t{1} << m;
  }
  for (std::size_t n = 0; n < 64; ++n) t.weights[n] = kSlotWeights[n];
  return t;
}();

inline Bits<32> SelectThenPermute(const Bits<64>& boxSlots) {
  const __m512i zero = _mm512_setzero_si512();
  const __m512i slots = boxSlots.c[0];
  // A bit b in {0, 1} times its weight w is (0 - b) & w; for any other byte it is 0 or w,
  // so that an index never leaves its box.
  const __m512i weighted =
      _mm512_and_si512(_mm512_sub_epi8(zero, slots), _mm512_load_si512(kLanes.weights));
  const __m512i boxIndex = _mm512_sad_epu8(weighted, zero);  // box b's entry at byte 8b
  const __m512i index =
      _mm512_or_si512(_mm512_maskz_permutexvar_epi8(FirstBytes(kPFrom.size()),
                                                    _mm512_load_si512(kLanes.boxByte), boxIndex),
                      _mm512_load_si512(kLanes.tableHalf));
  // Lane m's box value: boxes 2w+1 and 2w+2 are one 128-entry table for VPERMI2B.
  const auto pair = [&](std::size_t w) {
    return _mm512_maskz_permutex2var_epi8(kLanes.lanesOfPair[w],
                                          _mm512_loadu_si512(fips::kS[2 * w].data()), index,
                                          _mm512_loadu_si512(fips::kS[2 * w + 1].data()));
  };
  const __m512i values =
      _mm512_or_si512(_mm512_or_si512(pair(0), pair(1)), _mm512_or_si512(pair(2), pair(3)));
  const __mmask64 ones = _mm512_test_epi8_mask(values, _mm512_load_si512(kLanes.bitOfBox));
  return {{_mm512_maskz_mov_epi8(ones, _mm512_set1_epi8(1))}};
}
#else
// The index of each box computed, then the box's 32 bytes of kSPBits or'ed in. An index
// stays inside its box even for bytes that are not 0 or 1.
constexpr unsigned kIndexMask = 63;

inline Bits<32> SelectThenPermute(const Bits<64>& slots) {
  alignas(kChunkBytes) std::uint64_t index[8];
#if BLOCKWRIGHT_DES_KIND == BLOCKWRIGHT_DES_KIND_PORTABLE
  for (std::size_t b = 0; b < 8; ++b) {
    const std::uint8_t* x = slots.c[b / 2].byte + 8 * (b % 2);
    index[b] = 0;
    for (std::size_t j = 0; j < 6; ++j) index[b] += std::uint64_t{kIndexWeights[j]} * x[j];
  }
  std::uint64_t words[4] = {};
  for (std::size_t b = 0; b < 8; ++b) {
    std::uint64_t entry[4];
    std::memcpy(entry, kSPBits[b][index[b] & kIndexMask].bit, sizeof entry);
    for (std::size_t w = 0; w < 4; ++w) words[w] |= entry[w];
  }
  return Load<32>(reinterpret_cast<const char*>(words));
#else
  // One sum of absolute differences per eight bytes adds up a box's weighted bits; a bit b
  // in {0, 1} times weight w is (0 - b) & w.
  for (std::size_t k = 0; k < Bits<64>::kChunks; ++k) {
#if BLOCKWRIGHT_DES_KIND == BLOCKWRIGHT_DES_KIND_SSSE3
    const __m128i zero = _mm_setzero_si128();
    const __m128i weights = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kSlotWeights.data()));
    const __m128i weighted = _mm_and_si128(_mm_sub_epi8(zero, slots.c[k]), weights);
    _mm_store_si128(reinterpret_cast<__m128i*>(index + 2 * k), _mm_sad_epu8(weighted, zero));
#else
    const __m256i zero = _mm256_setzero_si256();
    const __m256i weights =
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(kSlotWeights.data()));
    const __m256i weighted = _mm256_and_si256(_mm256_sub_epi8(zero, slots.c[k]), weights);
    _mm256_store_si256(reinterpret_cast<__m256i*>(index + 4 * k), _mm256_sad_epu8(weighted, zero));
#endif
  }
  // Each weighted byte is 0 or its weight, whatever the byte was, so a sum never leaves
  // its box: no mask needed.
  static_assert(kSlotWeights[0] + kSlotWeights[1] + kSlotWeights[2] + kSlotWeights[3] +
                    kSlotWeights[4] + kSlotWeights[5] ==
                kIndexMask);
  const auto box = [&](std::size_t b) {
    return Load<32>(reinterpret_cast<const char*>(kSPBits[b][index[b]].bit));
  };
  const auto either = [](const Bits<32>& a, const Bits<32>& b) {
    Bits<32> out;
    for (std::size_t k = 0; k < Bits<32>::kChunks; ++k) out.c[k] = Or(a.c[k], b.c[k]);
    return out;
  };
  return either(either(either(box(0), box(1)), either(box(2), box(3))),
                either(either(box(4), box(5)), either(box(6), box(7))));
#endif
}
#endif

#if BLOCKWRIGHT_DES_KIND == BLOCKWRIGHT_DES_KIND_PORTABLE
// Box b's entry number: R's characters at E's positions for the box, each xored with the
// round key's character in its slot, weighted and summed.
template <std::size_t b, std::size_t... j>
inline unsigned BoxNumber(const std::uint8_t* r, const std::uint8_t* k, std::index_sequence<j...>) {
  return ((kIndexWeights[j] * static_cast<unsigned>(r[kESlotsFrom[8 * b + j]] ^ k[8 * b + j])) +
          ...);
}

// Each box's table entry for its number, or'ed into the 32 output characters (as words).
template <std::size_t... b>
inline void OrEntries(const std::uint8_t* r, const std::uint8_t* k, std::uint64_t (&words)[4],
                      std::index_sequence<b...>) {
  (
      [&] {
        const unsigned index = BoxNumber<b>(r, k, std::make_index_sequence<6>{});
        std::uint64_t entry[4];
        std::memcpy(entry, kSPBits[b][index & kIndexMask].bit, sizeof entry);
        for (std::size_t w = 0; w < 4; ++w) words[w] |= entry[w];
      }(),
      ...);
}

// E, the xor with the round key, and S1-S8 then P, in one for the portable path: each
// box's entry number summed straight from R's and the key's characters, with no expanded
// block written in between (byte moves are what this path pays most for). The same entry
// numbers as SelectThenPermute's of Xor(Permute<kESlotsFrom>(right), roundKeySlots).
inline Bits<32> ExpandSelectThenPermute(const Bits<32>& right, const Bits<64>& roundKeySlots) {
  std::uint64_t words[4] = {};
  // Each string's chunks as its bytes in a row.
  OrEntries(reinterpret_cast<const std::uint8_t*>(right.c),
            reinterpret_cast<const std::uint8_t*>(roundKeySlots.c), words,
            std::make_index_sequence<8>{});
  return Load<32>(reinterpret_cast<const char*>(words));
}
#endif

}  // namespace des::detail::BLOCKWRIGHT_DES_NS
BLOCKWRIGHT_DES_TARGET_END
