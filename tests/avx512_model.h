// A scalar model of the AVX-512 instructions that the engine's vbmi path uses, written from
// the instructions' descriptions in the Intel 64 and IA-32 Architectures Software
// Developer's Manual and the Intel Intrinsics Guide. The tests build the vbmi path's own
// code on it, so that its control vectors and steps are checked on every machine, also on
// those without the instructions; where the processor has them, the real path runs the
// same tests. Only for that build: it stands in for <immintrin.h>.
#pragma once

#include <cstdint>
#include <cstring>

struct __m512i {
  std::uint8_t b[64];
};
using __mmask64 = std::uint64_t;

inline bool ModelLane(__mmask64 k, int i) { return (k >> i) & 1; }

inline __m512i _mm512_setzero_si512() { return __m512i{}; }

inline __m512i _mm512_set1_epi8(char value) {
  __m512i r;
  std::memset(r.b, static_cast<unsigned char>(value), 64);
  return r;
}

inline __m512i _mm512_loadu_si512(const void* p) {
  __m512i r;
  std::memcpy(r.b, p, 64);
  return r;
}
inline __m512i _mm512_load_si512(const void* p) { return _mm512_loadu_si512(p); }
inline void _mm512_storeu_si512(void* p, __m512i a) { std::memcpy(p, a.b, 64); }

// Masked-off bytes are neither read nor written.
inline __m512i _mm512_maskz_loadu_epi8(__mmask64 k, const void* p) {
  __m512i r{};
  for (int i = 0; i < 64; ++i)
    if (ModelLane(k, i)) r.b[i] = static_cast<const std::uint8_t*>(p)[i];
  return r;
}
inline void _mm512_mask_storeu_epi8(void* p, __mmask64 k, __m512i a) {
  for (int i = 0; i < 64; ++i)
    if (ModelLane(k, i)) static_cast<std::uint8_t*>(p)[i] = a.b[i];
}

#define BLOCKWRIGHT_MODEL_BYTEWISE(name, expr)                             \
  inline __m512i name(__m512i a, __m512i b) {                              \
    __m512i r;                                                             \
    for (int i = 0; i < 64; ++i) r.b[i] = static_cast<std::uint8_t>(expr); \
    return r;                                                              \
  }
BLOCKWRIGHT_MODEL_BYTEWISE(_mm512_xor_si512, a.b[i] ^ b.b[i])
BLOCKWRIGHT_MODEL_BYTEWISE(_mm512_or_si512, a.b[i] | b.b[i])
BLOCKWRIGHT_MODEL_BYTEWISE(_mm512_and_si512, a.b[i] & b.b[i])
BLOCKWRIGHT_MODEL_BYTEWISE(_mm512_sub_epi8, a.b[i] - b.b[i])  // wraps, as VPSUBB does
#undef BLOCKWRIGHT_MODEL_BYTEWISE

// VPSADBW: per eight bytes, the sum of absolute differences in the low 16 bits of the
// quadword, zeros above.
inline __m512i _mm512_sad_epu8(__m512i a, __m512i b) {
  __m512i r{};
  for (int q = 0; q < 8; ++q) {
    unsigned sum = 0;
    for (int i = 8 * q; i < 8 * q + 8; ++i)
      sum += a.b[i] > b.b[i] ? a.b[i] - b.b[i] : b.b[i] - a.b[i];
    r.b[8 * q] = static_cast<std::uint8_t>(sum);
    r.b[8 * q + 1] = static_cast<std::uint8_t>(sum >> 8);
  }
  return r;
}

// VPERMB: byte i is a's byte at the low six bits of idx's byte i; zero where k is clear.
inline __m512i _mm512_maskz_permutexvar_epi8(__mmask64 k, __m512i idx, __m512i a) {
  __m512i r{};
  for (int i = 0; i < 64; ++i)
    if (ModelLane(k, i)) r.b[i] = a.b[idx.b[i] & 63];
  return r;
}

// VPERMI2B/VPERMT2B: bit 6 of idx's byte picks the table, a (0) or b (1).
inline __m512i _mm512_maskz_permutex2var_epi8(__mmask64 k, __m512i a, __m512i idx, __m512i b) {
  __m512i r{};
  for (int i = 0; i < 64; ++i)
    if (ModelLane(k, i)) r.b[i] = (idx.b[i] & 64 ? b : a).b[idx.b[i] & 63];
  return r;
}

// VPTESTMB: mask bit i set when a's and b's byte i share a set bit.
inline __mmask64 _mm512_test_epi8_mask(__m512i a, __m512i b) {
  __mmask64 k = 0;
  for (int i = 0; i < 64; ++i)
    if (a.b[i] & b.b[i]) k |= __mmask64{1} << i;
  return k;
}

inline __m512i _mm512_maskz_mov_epi8(__mmask64 k, __m512i a) {
  for (int i = 0; i < 64; ++i)
    if (!ModelLane(k, i)) a.b[i] = 0;
  return a;
}

inline __m512i _mm512_set1_epi64(long long value) {
  __m512i r;
  for (int q = 0; q < 8; ++q) std::memcpy(r.b + 8 * q, &value, 8);
  return r;
}

// VPTERNLOGQ: bit i of each result byte is imm's bit (a << 2 | b << 1 | c) of bit i.
inline __m512i _mm512_ternarylogic_epi64(__m512i a, __m512i b, __m512i c, int imm) {
  __m512i r{};
  for (int i = 0; i < 64; ++i)
    for (int bit = 0; bit < 8; ++bit) {
      const int at = ((a.b[i] >> bit) & 1) << 2 | ((b.b[i] >> bit) & 1) << 1 | ((c.b[i] >> bit) & 1);
      if ((imm >> at) & 1) r.b[i] |= static_cast<std::uint8_t>(1 << bit);
    }
  return r;
}

// VPSHUFB: within each 16 bytes, byte i is a's byte at the low four bits of idx's byte i,
// or zero where that byte's top bit is set.
inline __m512i _mm512_shuffle_epi8(__m512i a, __m512i idx) {
  __m512i r{};
  for (int i = 0; i < 64; ++i)
    r.b[i] = idx.b[i] & 0x80 ? 0 : a.b[(i & ~15) | (idx.b[i] & 15)];
  return r;
}

// VPERMI2B without a mask.
inline __m512i _mm512_permutex2var_epi8(__m512i a, __m512i idx, __m512i b) {
  return _mm512_maskz_permutex2var_epi8(~__mmask64{0}, a, idx, b);
}

inline __m512i _mm512_permutexvar_epi8(__m512i idx, __m512i a) {
  return _mm512_maskz_permutexvar_epi8(~__mmask64{0}, idx, a);
}

// VPSHUFBITQMB: mask bit i is the bit of b's quadword i / 8 at the low six bits of c's
// byte i; zero where k is clear.
inline __mmask64 _mm512_mask_bitshuffle_epi64_mask(__mmask64 k, __m512i b, __m512i c) {
  __mmask64 r = 0;
  for (int i = 0; i < 64; ++i) {
    std::uint64_t q;
    std::memcpy(&q, b.b + 8 * (i / 8), 8);
    if (ModelLane(k, i) && ((q >> (c.b[i] & 63)) & 1)) r |= __mmask64{1} << i;
  }
  return r;
}

// VPMULTISHIFTQB: byte i is the eight bits of b's quadword i / 8 from the bit at the low six
// bits of a's byte i, wrapping around the quadword; zero where k is clear.
inline __m512i _mm512_maskz_multishift_epi64_epi8(__mmask64 k, __m512i a, __m512i b) {
  __m512i r{};
  for (int i = 0; i < 64; ++i) {
    if (!ModelLane(k, i)) continue;
    std::uint64_t q;
    std::memcpy(&q, b.b + 8 * (i / 8), 8);
    const int shift = a.b[i] & 63;
    r.b[i] = static_cast<std::uint8_t>(shift == 0 ? q : (q >> shift) | (q << (64 - shift)));
  }
  return r;
}

// GF2P8AFFINEQB: byte i of quadword j is the matrix A (a's quadword j) times x's byte i in
// GF(2), plus the constant b: its bit k is the parity of A's byte 7 - k and x's byte, xor
// bit k of b.
inline __m512i _mm512_gf2p8affine_epi64_epi8(__m512i x, __m512i a, int b) {
  __m512i r{};
  for (int i = 0; i < 64; ++i) {
    std::uint8_t byte = 0;
    for (int k = 0; k < 8; ++k) {
      const unsigned row = a.b[8 * (i / 8) + 7 - k] & x.b[i];
      byte |= static_cast<std::uint8_t>(((__builtin_popcount(row) & 1) ^ ((b >> k) & 1)) << k);
    }
    r.b[i] = byte;
  }
  return r;
}

// KORQ.
inline __mmask64 _kor_mask64(__mmask64 a, __mmask64 b) { return a | b; }

// VPMOVM2B and VPMOVB2M: a mask to bytes 0xFF and 0x00, and the bytes' top bits to a mask.
inline __m512i _mm512_movm_epi8(__mmask64 k) {
  __m512i r{};
  for (int i = 0; i < 64; ++i) r.b[i] = ModelLane(k, i) ? 0xFF : 0;
  return r;
}
inline __mmask64 _mm512_movepi8_mask(__m512i a) {
  __mmask64 k = 0;
  for (int i = 0; i < 64; ++i)
    if (a.b[i] & 0x80) k |= __mmask64{1} << i;
  return k;
}

inline __mmask64 _mm512_mask_test_epi8_mask(__mmask64 k, __m512i a, __m512i b) {
  return k & _mm512_test_epi8_mask(a, b);
}

inline __mmask64 _mm512_mask_cmpneq_epi8_mask(__mmask64 k, __m512i a, __m512i b) {
  __mmask64 r = 0;
  for (int i = 0; i < 64; ++i)
    if (ModelLane(k, i) && a.b[i] != b.b[i]) r |= __mmask64{1} << i;
  return r;
}
inline __mmask64 _mm512_mask_cmple_epu8_mask(__mmask64 k, __m512i a, __m512i b) {
  __mmask64 r = 0;
  for (int i = 0; i < 64; ++i)
    if (ModelLane(k, i) && a.b[i] <= b.b[i]) r |= __mmask64{1} << i;
  return r;
}

// VPSUBB with a merging mask: src's byte where k is clear.
inline __m512i _mm512_mask_sub_epi8(__m512i src, __mmask64 k, __m512i a, __m512i b) {
  for (int i = 0; i < 64; ++i)
    if (ModelLane(k, i)) src.b[i] = static_cast<std::uint8_t>(a.b[i] - b.b[i]);
  return src;
}
