// The avx2 path's whole block operation (whole_block.h), from the block's hex text and the
// prepared key's characters to the result's hex text, the block in registers throughout. Internal to the
// engine; engine.cc uses it for the block operations of that path (the trace and the single
// steps keep the common code).
//
// In the registers every bit is a byte, 0x00 for 0 and 0xFF for 1. A byte shuffle (VPSHUFB)
// moves bytes only within a 16-byte lane, so a half is held in four lanes (two registers),
// lane l holding the ten bits that E gives boxes 2l+1 and 2l+2, some bits in two lanes.
// Then E is one in-lane shuffle per register, and a round is:
//
//   E(R) in box slots, and the weights of the entry number (VPSHUFB, VPAND);
//   each box's entry number as the sum of the weights where E(R) and the round key differ
//   (VPSADBW against the weighted key: |a - b| is the weight where one of them has it);
//   each box's 64-byte table entry, which holds its four output bits where P puts them in
//   the four lanes (eight loads of two registers, or'ed);
//   R' = L xor f.
//
// IP and FP are folded into the conversions from and to hex, and a triple run goes from one
// pass to the next without them, since IP undoes FP. Every control and table is derived
// from the standard's tables at compile time.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <utility>

#include "des/chunks.h"
#include "des/derived.h"
#include "des/path.h"

BLOCKWRIGHT_DES_TARGET_BEGIN
namespace des::detail::BLOCKWRIGHT_DES_NS {

// The bits of a half in lane l (0-3): those of E's slots for boxes 2l and 2l+1 (0-based),
// ten of them, then none (0xFF).
inline constexpr auto kLaneBits = [] {
  std::array<std::array<std::uint8_t, 16>, 4> lanes{};
  for (auto& lane : lanes) lane.fill(0xFF);
  for (std::size_t l = 0; l < 4; ++l) {
    std::size_t count = 0;
    for (std::size_t e = 12 * l; e < 12 * l + 12; ++e) {
      bool seen = false;
      for (std::size_t k = 0; k < count; ++k) seen = seen || lanes[l][k] == kEFrom[e];
      if (!seen) lanes[l][count++] = kEFrom[e];
    }
  }
  return lanes;
}();
static_assert(kLaneBits[0][9] != 0xFF && kLaneBits[0][10] == 0xFF, "ten bits a lane");

// The byte of a half (0-63, over its two registers) that holds bit r in lane l, or 0xFF.
constexpr std::uint8_t ByteOf(std::size_t l, std::size_t r) {
  for (std::size_t k = 0; k < 16; ++k)
    if (kLaneBits[l][k] == r) return static_cast<std::uint8_t>(16 * l + k);
  return 0xFF;
}
// A byte that holds bit r, in whichever lane comes first.
constexpr std::uint8_t SomeByteOf(std::size_t r) {
  for (std::size_t l = 0; l < 4; ++l)
    if (ByteOf(l, r) != 0xFF) return ByteOf(l, r);
  return 0xFF;
}

struct alignas(32) Control {
  std::uint8_t byte[64];  // two registers' worth
};
inline __m256i Get(const Control& c, std::size_t k) {
  return _mm256_load_si256(reinterpret_cast<const __m256i*>(c.byte + 32 * k));
}

// E into box slots (kBoxSlotsFrom's layout), in lane: slot 8b + j takes bit kEFrom[6b + j]
// from the lane of box b; the empty slots are zero (0x80).
inline constexpr Control kExpand = [] {
  Control c{};
  for (std::size_t n = 0; n < 64; ++n) {
    const std::size_t b = n / 8, j = n % 8, l = b / 2;
    c.byte[n] = j < 6 ? static_cast<std::uint8_t>(ByteOf(l, kEFrom[6 * b + j]) % 16) : 0x80;
  }
  return c;
}();
inline constexpr Control kWeights = [] {
  Control c{};
  for (std::size_t n = 0; n < 64; ++n) c.byte[n] = kSlotWeights[n];
  return c;
}();

// Box b's entry i: the bits of Sb(i) where the half holds them, as a round's f.
struct alignas(32) Entry {
  std::uint8_t byte[64];
};
inline constexpr auto kBoxEntries = [] {
  std::array<std::array<Entry, 64>, 8> boxes{};
  for (std::size_t b = 0; b < 8; ++b)
    for (std::size_t i = 0; i < 64; ++i)
      for (std::size_t l = 0; l < 4; ++l)
        for (std::size_t k = 0; k < 16; ++k) {
          const std::size_t r = kLaneBits[l][k];
          if (r == 0xFF || kPFrom[r] / 4 != b) continue;
          if ((fips::kS[b][i] >> (3 - kPFrom[r] % 4)) & 1) boxes[b][i].byte[16 * l + k] = 0xFF;
        }
  return boxes;
}();

// Round key R+1 in box slots, from the prepared key read as two registers: characters 0-31
// and 24-55 (so D, characters 28-55, is at bytes 36-63). Boxes 1-4 take C's bits only, boxes
// 5-8 D's only.
template <std::size_t R>
inline constexpr Index<64> kKeySlotsFrom = [] {
  Index<64> from{};
  for (std::size_t n = 0; n < 64; ++n) {
    if (kBoxSlotsFrom[n] == kZeroByte) {
      from[n] = kZeroByte;
      continue;
    }
    const std::size_t p = kRoundKeyFrom<R>[kBoxSlotsFrom[n]];
    from[n] = static_cast<std::uint8_t>(p < kRegisterBits ? p : p + 8);
  }
  return from;
}();

// From the block's 16 digit values (in both lanes) to a half after IP: the digit that holds
// each byte's bit, and the bit in the digit (0x80, never set, for a byte that holds none).
template <std::size_t Half>
struct FromDigits {
  Control digit, bit;
};
template <std::size_t Half>
inline constexpr FromDigits<Half> kFromDigits = [] {
  FromDigits<Half> f{};
  for (std::size_t n = 0; n < 64; ++n) {
    const std::size_t r = kLaneBits[n / 16][n % 16];
    if (r == 0xFF) {
      f.digit.byte[n] = 0x80;
      f.bit.byte[n] = 0x80;
      continue;
    }
    const std::size_t t = kIPFrom[32 * Half + r];
    f.digit.byte[n] = static_cast<std::uint8_t>(t / 4);
    f.bit.byte[n] = static_cast<std::uint8_t>(8 >> (t % 4));
  }
  return f;
}();

// From the pre-output block (its first half at bytes 0-63 of four registers, its second at
// 64-127) to the output after FP, each digit's four bits in the reverse order, so that the
// packed bits hold each digit's value in four bits.
inline constexpr Index<64> kToOutput = [] {
  Index<64> from{};
  for (std::size_t o = 0; o < 64; ++o) {
    const std::size_t u = kFPFrom[o];
    from[4 * (o / 4) + 3 - o % 4] =
        static_cast<std::uint8_t>(u < 32 ? SomeByteOf(u) : 64 + SomeByteOf(u - 32));
  }
  return from;
}();

using Digits = __m256i;  // the block's digit values, in both lanes
struct Half {
  __m256i c[2];
};

// True for at least `count` characters at `text`, each '0' or '1'.
inline bool AreBits(const char* text, std::size_t count) {
  if (strnlen(text, count) < count) return false;
  const __m256i high = _mm256_set1_epi8(static_cast<char>(0xFE)), zero = _mm256_set1_epi8('0');
  __m256i wrong = _mm256_setzero_si256();
  for (std::size_t at = 0; at < count; at += 32) {
    const std::size_t from = at + 32 <= count ? at : count - 32;  // the last 32, overlapping
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + from));
    wrong = _mm256_or_si256(wrong, _mm256_xor_si256(_mm256_and_si256(v, high), zero));
  }
  return _mm256_testz_si256(wrong, wrong) != 0;
}

// The values of 16 digits '0'-'9' or 'A'-'F' followed by the terminator, in both lanes;
// false for any other text.
inline bool DigitValues(const char* text, __m256i& values) {
  if (strnlen(text, kBlockText) != kBlockDigits) return false;
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text));
  const __m128i fromZero = _mm_sub_epi8(v, _mm_set1_epi8('0'));
  const __m128i fromA = _mm_sub_epi8(v, _mm_set1_epi8('A'));
  const __m128i digit = _mm_cmpeq_epi8(_mm_min_epu8(fromZero, _mm_set1_epi8(9)), fromZero);
  const __m128i letter = _mm_cmpeq_epi8(_mm_min_epu8(fromA, _mm_set1_epi8(5)), fromA);
  if (_mm_movemask_epi8(_mm_or_si128(digit, letter)) != 0xFFFF) return false;
  const __m128i value = _mm_sub_epi8(fromZero, _mm_and_si128(letter, _mm_set1_epi8(7)));
  values = _mm256_broadcastsi128_si256(value);
  return true;
}

template <std::size_t H>
inline Half HalfFromDigits(__m256i values) {
  const FromDigits<H>& f = kFromDigits<H>;
  Half half;
  for (std::size_t k = 0; k < 2; ++k) {
    const __m256i bit = Get(f.bit, k);
    half.c[k] = _mm256_cmpeq_epi8(
        _mm256_and_si256(_mm256_shuffle_epi8(values, Get(f.digit, k)), bit), bit);
  }
  return half;
}

// The sixteen round keys of a prepared key, in box slots, each slot its weight or zero.
inline void RoundKeys(const char* preparedKey, Half (&keys)[16]) {
  const __m256i one = _mm256_set1_epi8(1);
  Bits<64> bits;
  for (std::size_t k = 0; k < 2; ++k) {
    const __m256i v =
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(preparedKey + 24 * k));
    bits.c[k] = _mm256_cmpeq_epi8(_mm256_and_si256(v, one), one);
  }
  [&]<std::size_t... R>(std::index_sequence<R...>) {
    (
        [&] {
          const Bits<64> slots = Permute<kKeySlotsFrom<R>>(bits);
          for (std::size_t k = 0; k < 2; ++k)
            keys[R].c[k] = _mm256_and_si256(slots.c[k], Get(kWeights, k));
        }(),
        ...);
  }
  (std::make_index_sequence<16>{});
}

// f(R, K): the eight boxes' entries for E(R) xor K.
inline Half Cipher(const Half& right, const Half& key) {
  __m256i sums[2];
  for (std::size_t k = 0; k < 2; ++k) {
    const __m256i slots = _mm256_and_si256(_mm256_shuffle_epi8(right.c[k], Get(kExpand, k)),
                                           Get(kWeights, k));
    sums[k] = _mm256_sad_epu8(slots, key.c[k]);
  }
  // The sums through memory: a store and eight loads are quicker than extracting them.
  alignas(32) std::uint64_t entry[8];
  for (std::size_t k = 0; k < 2; ++k)
    _mm256_store_si256(reinterpret_cast<__m256i*>(entry + 4 * k), sums[k]);
  const auto part = [&entry](std::size_t b, std::size_t k) {
    return _mm256_load_si256(
        reinterpret_cast<const __m256i*>(kBoxEntries[b][entry[b] & 63].byte + 32 * k));
  };
  Half f;
  for (std::size_t k = 0; k < 2; ++k)
    f.c[k] = _mm256_or_si256(
        _mm256_or_si256(_mm256_or_si256(part(0, k), part(1, k)),
                        _mm256_or_si256(part(2, k), part(3, k))),
        _mm256_or_si256(_mm256_or_si256(part(4, k), part(5, k)),
                        _mm256_or_si256(part(6, k), part(7, k))));
  return f;
}

// L xor f(R, K).
inline Half Round(const Half& left, const Half& right, const Half& key) {
  const Half f = Cipher(right, key);
  Half mixed;
  for (std::size_t k = 0; k < 2; ++k) mixed.c[k] = _mm256_xor_si256(left.c[k], f.c[k]);
  return mixed;
}

// The pre-output block R16 L16 after FP, as hex: the bits packed (digit i's value in bits 4i
// to 4i+3), the digits unpacked to bytes and their characters looked up.
inline void StoreResult(const Half& left, const Half& right, std::span<char, kBlockText> result) {
  const Bits<128> preOutput = {{left.c[0], left.c[1], right.c[0], right.c[1]}};
  const Bits<64> output = Permute<kToOutput>(preOutput);
  const std::uint64_t packed =
      static_cast<std::uint32_t>(_mm256_movemask_epi8(output.c[0])) |
      std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(output.c[1]))} << 32;
  const __m128i bytes = _mm_cvtsi64_si128(static_cast<long long>(packed));
  const __m128i nibble = _mm_set1_epi8(15);
  const __m128i digits = _mm_unpacklo_epi8(_mm_and_si128(bytes, nibble),
                                           _mm_and_si128(_mm_srli_epi16(bytes, 4), nibble));
  const __m128i hex = _mm_shuffle_epi8(
      _mm_setr_epi8('0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'A', 'B', 'C', 'D', 'E', 'F'),
      digits);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(result.data()), hex);
  result[kBlockDigits] = '\0';
}

}  // namespace des::detail::BLOCKWRIGHT_DES_NS
BLOCKWRIGHT_DES_TARGET_END

#include "des/whole_block.h"
