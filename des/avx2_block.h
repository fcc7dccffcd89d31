// The avx2 path's whole block operation (whole_block.h), from the block's hex text and the
// prepared key's characters to the result's hex text, the block in registers throughout.
// Internal to the engine; engine.cc uses it for the block operations of that path (the trace
// and the single steps keep the common code).
//
// A half is held as E gives it to the selection functions: in box slots (kBoxSlotsFrom's
// layout, two registers), each slot of a bit that is 1 holding the slot's weight in its
// box's entry number, each slot of a 0 holding zero. Then a round has no shuffle at all:
//
//   each box's entry number of E(R) xor K is the sum of the weights where the two differ
//   (VPSADBW of R against the round key, weighted alike: |a - b| is the weight where one of
//   them has it);
//   each box's 64-byte table entry holds its four output bits where P and then E put them,
//   weighted alike (eight loads of two registers, or'ed), and R' = L xor f, since a weight
//   xor a weight is zero and zero xor a weight the weight.
//
// IP and E are folded into the conversion from hex, FP into the one to hex, and a triple run
// goes from one pass to the next without them, since IP undoes FP. Every table is derived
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

// A slot that holds bit r of a half: the first of E's one or two.
constexpr std::uint8_t SlotOf(std::size_t r) {
  for (std::size_t n = 0; n < 64; ++n)
    if (kBoxSlotsFrom[n] != kZeroByte && kEFrom[kBoxSlotsFrom[n]] == r)
      return static_cast<std::uint8_t>(n);
  return kZeroByte;
}

struct alignas(32) Control {
  std::uint8_t byte[64];  // two registers' worth
};
inline __m256i Get(const Control& c, std::size_t k) {
  return _mm256_load_si256(reinterpret_cast<const __m256i*>(c.byte + 32 * k));
}

// Each slot's weight four times over, so that a box's sum is four times its entry number:
// the byte offset of its entry in a table of 32-byte halves, with the address's scale of 8.
inline constexpr std::size_t kScale = 4;
inline constexpr Control kWeights = [] {
  Control c{};
  for (std::size_t n = 0; n < 64; ++n)
    c.byte[n] = static_cast<std::uint8_t>(kScale * kSlotWeights[n]);
  return c;
}();
static_assert(kScale * 63 <= 255, "a sum fits a byte");

// Box b's entry i: the bits of Sb(i) in the slots that hold them, weighted, as a round's f;
// its two registers' worth in two tables, [k][b][i] for register k.
struct alignas(32) Entry {
  std::uint8_t byte[32];
};
inline constexpr auto kBoxEntries = [] {
  std::array<std::array<std::array<Entry, 64>, 8>, 2> tables{};
  for (std::size_t b = 0; b < 8; ++b)
    for (std::size_t i = 0; i < 64; ++i)
      for (std::size_t n = 0; n < 64; ++n) {
        if (kBoxSlotsFrom[n] == kZeroByte) continue;
        const std::size_t r = kEFrom[kBoxSlotsFrom[n]];
        if (kPFrom[r] / 4 != b) continue;
        if ((fips::kS[b][i] >> (3 - kPFrom[r] % 4)) & 1)
          tables[n / 32][b][i].byte[n % 32] = kWeights.byte[n];
      }
  return tables;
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

// From the block's 16 digit values (in both lanes) to a half after IP and E, in box slots:
// the digit that holds each slot's bit, and the bit in the digit (0x80, never set, for an
// empty slot).
template <std::size_t Half>
struct FromDigits {
  Control digit, bit;
};
template <std::size_t Half>
inline constexpr FromDigits<Half> kFromDigits = [] {
  FromDigits<Half> f{};
  for (std::size_t n = 0; n < 64; ++n) {
    if (kBoxSlotsFrom[n] == kZeroByte) {
      f.digit.byte[n] = 0x80;
      f.bit.byte[n] = 0x80;
      continue;
    }
    const std::size_t t = kIPFrom[32 * Half + kEFrom[kBoxSlotsFrom[n]]];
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
        static_cast<std::uint8_t>(u < 32 ? SlotOf(u) : 64 + SlotOf(u - 32));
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
    const __m256i set =
        _mm256_cmpeq_epi8(_mm256_and_si256(_mm256_shuffle_epi8(values, Get(f.digit, k)), bit), bit);
    half.c[k] = _mm256_and_si256(set, Get(kWeights, k));
  }
  return half;
}

// The sixteen round keys of a prepared key, in box slots, each slot its weight or zero.
inline void RoundKeys(const char* preparedKey, Half (&keys)[16]) {
  const __m256i one = _mm256_set1_epi8(1);
  Bits<64> bits;
  for (std::size_t k = 0; k < 2; ++k) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(preparedKey + 24 * k));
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
  for (std::size_t k = 0; k < 2; ++k) sums[k] = _mm256_sad_epu8(right.c[k], key.c[k]);
  // The sums through memory: a store and eight loads are quicker than extracting them.
  alignas(32) std::uint64_t entry[8];
  for (std::size_t k = 0; k < 2; ++k)
    _mm256_store_si256(reinterpret_cast<__m256i*>(entry + 4 * k), sums[k]);
  // A sum is four times an entry number, at most 252 (every byte of R and K is its slot's
  // weight or zero), so the offset stays inside the box's 64 entries.
  const auto part = [&entry](std::size_t b, std::size_t k) {
    const char* table = reinterpret_cast<const char*>(kBoxEntries[k][b].data());
    return _mm256_load_si256(
        reinterpret_cast<const __m256i*>(table + entry[b] * (sizeof(Entry) / kScale)));
  };
  Half f;
  for (std::size_t k = 0; k < 2; ++k)
    f.c[k] = _mm256_or_si256(_mm256_or_si256(_mm256_or_si256(part(0, k), part(1, k)),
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

// The pre-output block R16 L16 after FP, packed: the output's digit i as a value in bits 4i
// to 4i+3.
inline std::uint64_t PackedResult(const Half& left, const Half& right) {
  const Bits<128> preOutput = {{left.c[0], left.c[1], right.c[0], right.c[1]}};
  const Bits<64> output = Permute<kToOutput>(preOutput);
  const __m256i zero = _mm256_setzero_si256();
  return ~(static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(output.c[0], zero))) |
           std::uint64_t{static_cast<std::uint32_t>(
               _mm256_movemask_epi8(_mm256_cmpeq_epi8(output.c[1], zero)))}
               << 32);
}

// The digit values of a packed block, in bytes 0-15: its digits unpacked to bytes.
inline __m128i DigitBytes(std::uint64_t packed) {
  const __m128i bytes = _mm_cvtsi64_si128(static_cast<long long>(packed));
  const __m128i nibble = _mm_set1_epi8(15);
  return _mm_unpacklo_epi8(_mm_and_si128(bytes, nibble),
                           _mm_and_si128(_mm_srli_epi16(bytes, 4), nibble));
}

// The same in both lanes, as DigitValues gives them.
inline __m256i DigitsOfPacked(std::uint64_t packed) {
  return _mm256_broadcastsi128_si256(DigitBytes(packed));
}

// The pre-output block R16 L16 after FP, as hex: each digit's character looked up.
inline void StoreResult(const Half& left, const Half& right, std::span<char, kBlockText> result) {
  const __m128i hex = _mm_shuffle_epi8(
      _mm_setr_epi8('0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'A', 'B', 'C', 'D', 'E', 'F'),
      DigitBytes(PackedResult(left, right)));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(result.data()), hex);
  result[kBlockDigits] = '\0';
}

}  // namespace des::detail::BLOCKWRIGHT_DES_NS
BLOCKWRIGHT_DES_TARGET_END

#include "des/whole_block.h"
