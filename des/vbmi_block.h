// The vbmi path's whole block operation (whole_block.h), from the block's hex text and the
// prepared key's characters to the result's hex text, with the block and the round keys in
// registers throughout. Internal to the engine; engine.cc uses it for the block operations
// of that path (the trace and the single steps keep the common code).
//
// In the registers, every bit is a byte: 0x00 for 0 and 0xFF for 1, so that a bit is its
// own mask. The halves L and R are laid out as the cipher function's output comes out of
// the selection functions: bit r of a half at byte 8b + q, where P takes its output bit r
// from bit q of box b's four (4b + q is P's 0-based source position). So P costs nothing,
// and a round is:
//
//   E(R) xor K, in box slots (one VPERMB, one VPXORQ);
//   the eight boxes' entry numbers, each gathered from its slots into every byte of its
//   quadword by one affine step in GF(2) (GF2P8AFFINEQB, GFNI);
//   each output bit looked up as one bit of a 64-bit table (VPSHUFBITQMB, AVX-512 BITALG):
//   four instructions, one per output bit q of every box, each table bit q of Sb's entries;
//   R' = L with the bits of f(R, K) flipped.
//
// IP and FP are folded into the conversions from and to hex, and a triple run goes from one
// pass to the next without them, since IP undoes FP. Every control vector and table is
// derived from the standard's tables at compile time.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <utility>

#include "des/bits.h"
#include "des/chunks.h"
#include "des/derived.h"
#include "des/path.h"

BLOCKWRIGHT_DES_TARGET_BEGIN
namespace des::detail::BLOCKWRIGHT_DES_NS {

struct Vector {
  alignas(64) std::uint8_t byte[64];
};

// The byte of a half that holds its bit r.
inline constexpr auto kHalfByte = [] {
  std::array<std::uint8_t, 32> at{};
  for (std::size_t r = 0; r < 32; ++r)
    at[r] = static_cast<std::uint8_t>(8 * (kPFrom[r] / 4) + kPFrom[r] % 4);
  return at;
}();
// The bytes of a half that hold bits: bytes 0 to 3 of each quadword.
inline constexpr std::uint64_t kHalfBytes = 0x0F0F0F0F0F0F0F0Full;
// The box slots: expansion bit 6b+j (j = 0 to 5, x1 to x6) at byte 8b+2+j, zeros at 8b
// and 8b+1. An affine step in GF(2) (GF2P8AFFINEQB) with a box's quadword as its matrix
// gathers byte 8b+7-i into bit i of every byte of it: x1 at bit 5 to x6 at bit 0.
inline constexpr auto kSlotsFrom = [] {
  Index<64> from{};
  for (std::size_t b = 0; b < 8; ++b)
    for (std::size_t j = 0; j < 8; ++j)
      from[8 * b + j] = j >= 2 ? static_cast<std::uint8_t>(6 * b + j - 2) : kZeroByte;
  return from;
}();
inline constexpr std::uint64_t kSlotBytes = 0xFCFCFCFCFCFCFCFCull;

// E: slot 8b+2+j takes the right half's bit kEFrom[6b + j]; the empty slots take byte 4,
// which holds no bit and so is always zero (no mask register for them: the round needs
// those).
inline constexpr Vector kExpand = [] {
  Vector v{};
  for (std::size_t n = 0; n < 64; ++n)
    v.byte[n] = kSlotsFrom[n] == kZeroByte ? 4 : kHalfByte[kEFrom[kSlotsFrom[n]]];
  return v;
}();
static_assert((kHalfBytes >> 4 & 1) == 0);
// Round key R+1 in box slots, from the prepared key C0 D0.
template <std::size_t R>
inline constexpr Vector kKeySlots = [] {
  Vector v{};
  for (std::size_t n = 0; n < 64; ++n)
    if (kSlotsFrom[n] != kZeroByte) v.byte[n] = kRoundKeyFrom<R>[kSlotsFrom[n]];
  return v;
}();
// Output bit q of every box: quadword b holds bit q (most significant first) of Sb's 64
// entries, the entry of x1 ... x6 at bit 32 x1 + 16 x2 + 8 x3 + 4 x4 + 2 x5 + x6, as the
// affine step gathers them.
template <std::size_t Q>
inline constexpr Vector kBoxBit = [] {
  Vector v{};
  for (std::size_t b = 0; b < 8; ++b)
    for (std::size_t n = 0; n < 64; ++n) {
      std::size_t entry = 0;
      for (std::size_t j = 0; j < 6; ++j)
        if ((n >> (5 - j)) & 1) entry += kIndexWeights[j];
      if ((fips::kS[b][entry] >> (3 - Q)) & 1) v.byte[8 * b + n / 8] |= std::uint8_t(1u << (n % 8));
    }
  return v;
}();

// From the block's 16 digit values (bytes 0-15) to a half after IP: the digit that holds
// the bit, and the bit in the digit.
template <std::size_t Half>
struct FromDigits {
  Vector digit, bit;
};
template <std::size_t Half>
inline constexpr FromDigits<Half> kFromDigits = [] {
  FromDigits<Half> f{};
  for (std::size_t r = 0; r < 32; ++r) {
    const std::size_t t = kIPFrom[32 * Half + r];  // the input bit that IP puts there
    f.digit.byte[kHalfByte[r]] = static_cast<std::uint8_t>(t / 4);
    f.bit.byte[kHalfByte[r]] = static_cast<std::uint8_t>(8 >> (t % 4));
  }
  return f;
}();
// From the pre-output block (the first half in one register, the second in another: VPERMT2B
// picks the second with bit 6) to the output after FP, each digit's four bits in the
// reverse order, so that a shift of the packed bits gives the digit's value.
inline constexpr Vector kToOutput = [] {
  Vector v{};
  for (std::size_t o = 0; o < 64; ++o) {
    const std::size_t u = kFPFrom[o];
    const std::size_t at = 4 * (o / 4) + 3 - o % 4;
    v.byte[at] = static_cast<std::uint8_t>(u < 32 ? kHalfByte[u] : 64 + kHalfByte[u - 32]);
  }
  return v;
}();
// Digit i's four bits start at bit 4i of the packed output.
inline constexpr Vector kDigitShifts = [] {
  Vector v{};
  for (std::size_t i = 0; i < 16; ++i) v.byte[i] = static_cast<std::uint8_t>(4 * i);
  return v;
}();
inline constexpr Vector kHexTable = [] {
  Vector v{};
  for (std::size_t n = 0; n < 64; ++n) v.byte[n] = static_cast<std::uint8_t>(kHexDigits[n % 16]);
  return v;
}();

using Digits = __m512i;  // the block's digit values, in bytes 0-15
using Half = __m512i;

inline __m512i Get(const Vector& v) { return _mm512_load_si512(v.byte); }

// VPERMB with no mask. GCC 12's own intrinsic starts from a deliberately undefined register,
// which its flow analysis takes for a variable used before it is set.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
inline __m512i Permute(__m512i control, __m512i source) {
  return _mm512_permutexvar_epi8(control, source);
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

// True for at least `count` characters at `text`, each '0' or '1'.
inline bool AreBits(const char* text, std::size_t count) {
  if (strnlen(text, count) < count) return false;
  const __m512i high = _mm512_set1_epi8(static_cast<char>(0xFE)), zero = _mm512_set1_epi8('0');
  for (std::size_t at = 0; at < count; at += 64) {
    const __mmask64 k = FirstBytes(count - at);
    const __m512i v = _mm512_maskz_loadu_epi8(k, text + at);
    if (_mm512_mask_cmpneq_epi8_mask(k, _mm512_and_si512(v, high), zero) != 0) return false;
  }
  return true;
}

// The values of 16 digits '0'-'9' or 'A'-'F' followed by the terminator, in bytes 0-15; false
// for any other text.
inline bool DigitValues(const char* text, __m512i& values) {
  if (strnlen(text, kBlockText) != kBlockDigits) return false;
  const __mmask64 k = FirstBytes(kBlockDigits);
  const __m512i v = _mm512_maskz_loadu_epi8(k, text);
  const __m512i fromZero = _mm512_sub_epi8(v, _mm512_set1_epi8('0'));
  const __m512i fromA = _mm512_sub_epi8(v, _mm512_set1_epi8('A'));
  const __mmask64 digit = _mm512_mask_cmple_epu8_mask(k, fromZero, _mm512_set1_epi8(9));
  const __mmask64 letter = _mm512_mask_cmple_epu8_mask(k, fromA, _mm512_set1_epi8(5));
  if ((digit | letter) != k) return false;
  values = _mm512_mask_sub_epi8(fromZero, letter, fromZero, _mm512_set1_epi8(7));
  return true;
}

template <std::size_t Half>
inline __m512i HalfFromDigits(__m512i values) {
  const FromDigits<Half>& f = kFromDigits<Half>;
  const __m512i digits = _mm512_maskz_permutexvar_epi8(kHalfBytes, Get(f.digit), values);
  return _mm512_movm_epi8(_mm512_test_epi8_mask(digits, Get(f.bit)));
}

// The sixteen round keys of a prepared key, in box slots.
inline void RoundKeys(const char* preparedKey, __m512i (&keys)[16]) {
  const __mmask64 k = FirstBytes(kPreparedKeyBits);
  const __m512i bits = _mm512_movm_epi8(
      _mm512_mask_test_epi8_mask(k, _mm512_maskz_loadu_epi8(k, preparedKey), _mm512_set1_epi8(1)));
  [&]<std::size_t... R>(std::index_sequence<R...>) {
    ((keys[R] = _mm512_maskz_permutexvar_epi8(kSlotBytes, Get(kKeySlots<R>), bits)), ...);
  }
  (std::make_index_sequence<16>{});
}

// f(R, K) applied: L with the bits of f flipped.
inline Half Round(Half left, Half right, Half key) {
  const __m512i slots = _mm512_xor_si512(Permute(Get(kExpand), right), key);
  // Each box's entry number, in every byte of its quadword.
  const __m512i entry = _mm512_gf2p8affine_epi64_epi8(_mm512_set1_epi8(1), slots, 0);
  // Output bit q of every box from byte q; the four combined as a tree, so that no lookup
  // waits on another's combination.
  constexpr std::uint64_t kBitQ = 0x0101010101010101ull;  // byte q of each quadword, times 1 << q
  const __mmask64 f = _kor_mask64(
      _kor_mask64(_mm512_mask_bitshuffle_epi64_mask(kBitQ, Get(kBoxBit<0>), entry),
                  _mm512_mask_bitshuffle_epi64_mask(kBitQ << 1, Get(kBoxBit<1>), entry)),
      _kor_mask64(_mm512_mask_bitshuffle_epi64_mask(kBitQ << 2, Get(kBoxBit<2>), entry),
                  _mm512_mask_bitshuffle_epi64_mask(kBitQ << 3, Get(kBoxBit<3>), entry)));
  return _mm512_mask_sub_epi8(left, f, _mm512_set1_epi8(-1), left);  // ~left where f is 1
}

// The pre-output block R16 L16 after FP, packed: the output's digit i (its bits 4i+1 to
// 4i+4, the most significant first) as a value in bits 4i to 4i+3.
inline std::uint64_t PackedResult(Half left, Half right) {
  return _mm512_movepi8_mask(_mm512_permutex2var_epi8(left, Get(kToOutput), right));
}

// The digit values of a packed block, in bytes 0-15.
inline __m512i DigitsOfPacked(std::uint64_t packed) {
  return _mm512_and_si512(
      _mm512_maskz_multishift_epi64_epi8(FirstBytes(kBlockDigits), Get(kDigitShifts),
                                         _mm512_set1_epi64(static_cast<long long>(packed))),
      _mm512_set1_epi8(15));
}

// The pre-output block R16 L16 after FP, as hex: each digit's character looked up.
inline void StoreResult(Half left, Half right, std::span<char, kBlockText> result) {
  _mm512_mask_storeu_epi8(
      result.data(), FirstBytes(kBlockDigits),
      _mm512_shuffle_epi8(Get(kHexTable), DigitsOfPacked(PackedResult(left, right))));
  result[kBlockDigits] = '\0';
}

}  // namespace des::detail::BLOCKWRIGHT_DES_NS
BLOCKWRIGHT_DES_TARGET_END

#include "des/whole_block.h"
