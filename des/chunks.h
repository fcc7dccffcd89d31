// Bit strings held in registers, and their permutations, with every index fixed at compile
// time.
//
// The cipher moves characters, one per bit. A path keeps N of them in chunks: sixteen
// plain bytes (portable), an SSE register (ssse3), an AVX register (avx2) or an AVX-512
// register (vbmi). A permutation is what the path does best with the same 0-based index
// list from derived.h: a copy byte by byte, byte shuffles (one per pair of output and source
// chunk that the list connects), or one VPERMB. Internal to the engine.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

#include "des/derived.h"
#include "des/path.h"

BLOCKWRIGHT_DES_TARGET_BEGIN
namespace des::detail::BLOCKWRIGHT_DES_NS {

#if BLOCKWRIGHT_DES_KIND == BLOCKWRIGHT_DES_KIND_PORTABLE
struct Chunk {
  std::uint8_t byte[16];
};
inline constexpr std::size_t kChunkBytes = sizeof(Chunk);
inline Chunk LoadChunk(const void* p) {
  Chunk c;
  std::memcpy(c.byte, p, kChunkBytes);
  return c;
}
inline void StoreChunk(void* p, Chunk c) { std::memcpy(p, c.byte, kChunkBytes); }
inline Chunk XorChunk(Chunk a, const Chunk& b) {
  for (std::size_t i = 0; i < kChunkBytes; ++i) a.byte[i] ^= b.byte[i];
  return a;
}
#elif BLOCKWRIGHT_DES_KIND == BLOCKWRIGHT_DES_KIND_SSSE3
using Chunk = __m128i;
inline constexpr std::size_t kChunkBytes = 16;
inline Chunk LoadChunk(const void* p) { return _mm_loadu_si128(static_cast<const Chunk*>(p)); }
inline void StoreChunk(void* p, Chunk c) { _mm_storeu_si128(static_cast<Chunk*>(p), c); }
inline Chunk XorChunk(Chunk a, Chunk b) { return _mm_xor_si128(a, b); }
#elif BLOCKWRIGHT_DES_KIND == BLOCKWRIGHT_DES_KIND_AVX2
using Chunk = __m256i;
inline constexpr std::size_t kChunkBytes = 32;
inline Chunk LoadChunk(const void* p) { return _mm256_loadu_si256(static_cast<const Chunk*>(p)); }
inline void StoreChunk(void* p, Chunk c) { _mm256_storeu_si256(static_cast<Chunk*>(p), c); }
inline Chunk XorChunk(Chunk a, Chunk b) { return _mm256_xor_si256(a, b); }
#elif BLOCKWRIGHT_DES_KIND == BLOCKWRIGHT_DES_KIND_VBMI
using Chunk = __m512i;
inline constexpr std::size_t kChunkBytes = 64;
inline Chunk LoadChunk(const void* p) { return _mm512_loadu_si512(p); }
inline void StoreChunk(void* p, Chunk c) { _mm512_storeu_si512(p, c); }
inline Chunk XorChunk(Chunk a, Chunk b) { return _mm512_xor_si512(a, b); }

// The mask of the first `bytes` bytes of a register.
constexpr std::uint64_t FirstBytes(std::size_t bytes) {
  return bytes >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << bytes) - 1;
}
#endif

constexpr std::size_t ChunksFor(std::size_t bytes) {
  return (bytes + kChunkBytes - 1) / kChunkBytes;
}

// A bit string of N characters in chunks, held by value; the bytes past N are zero.
template <std::size_t N>
struct Bits {
  static constexpr std::size_t kChunks = ChunksFor(N);
  Chunk c[kChunks];
};

// The first N characters at `p`.
template <std::size_t N>
inline Bits<N> Load(const char* p) {
  Bits<N> out;
#if BLOCKWRIGHT_DES_KIND == BLOCKWRIGHT_DES_KIND_VBMI
  out.c[0] = _mm512_maskz_loadu_epi8(FirstBytes(N), p);  // masked bytes are not read
#else
  constexpr std::size_t kWhole = N / kChunkBytes;
  for (std::size_t k = 0; k < kWhole; ++k) out.c[k] = LoadChunk(p + k * kChunkBytes);
  if constexpr (kWhole < Bits<N>::kChunks) {
    alignas(kChunkBytes) char last[kChunkBytes] = {};
    std::memcpy(last, p + kWhole * kChunkBytes, N - kWhole * kChunkBytes);
    out.c[kWhole] = LoadChunk(last);
  }
#endif
  return out;
}

// Writes the N characters of `in` at `p`, and nothing past them.
template <std::size_t N>
inline void Store(const Bits<N>& in, char* p) {
#if BLOCKWRIGHT_DES_KIND == BLOCKWRIGHT_DES_KIND_VBMI
  _mm512_mask_storeu_epi8(p, FirstBytes(N), in.c[0]);
#else
  constexpr std::size_t kWhole = N / kChunkBytes;
  for (std::size_t k = 0; k < kWhole; ++k) StoreChunk(p + k * kChunkBytes, in.c[k]);
  if constexpr (kWhole < Bits<N>::kChunks) {
    alignas(kChunkBytes) char last[kChunkBytes];
    StoreChunk(last, in.c[kWhole]);
    std::memcpy(p + kWhole * kChunkBytes, last, N - kWhole * kChunkBytes);
  }
#endif
}

template <std::size_t N>
inline Bits<N> Xor(Bits<N> a, const Bits<N>& b) {
  for (std::size_t k = 0; k < Bits<N>::kChunks; ++k) a.c[k] = XorChunk(a.c[k], b.c[k]);
  return a;
}

#if BLOCKWRIGHT_DES_KIND == BLOCKWRIGHT_DES_KIND_SSSE3 || \
    BLOCKWRIGHT_DES_KIND == BLOCKWRIGHT_DES_KIND_AVX2
// Byte shuffles move bytes within a 16-byte lane only: PSHUFB on one lane, VPSHUFB on each
// of an AVX register's two. Plan for `From` over InK source chunks: control [o][s][v] moves
// into output chunk o the bytes that come from source chunk s as the shuffle sees it in
// variant v, and zeroes the others (0x80). An SSE register has one variant, itself; an AVX
// register has two, itself and itself with its lanes exchanged.
template <const auto& From, std::size_t InK>
struct ShufflePlan {
  static constexpr std::size_t kOutK = ChunksFor(From.size());
  static constexpr std::size_t kVariants = kChunkBytes / 16;
  struct Control {
    alignas(kChunkBytes) std::uint8_t lane[kChunkBytes];
  };
  static constexpr auto kControls = [] {
    std::array<std::array<std::array<Control, kVariants>, InK>, kOutK> controls{};
    for (auto& row : controls)
      for (auto& variants : row)
        for (auto& control : variants)
          for (auto& lane : control.lane) lane = 0x80;
    for (std::size_t n = 0; n < From.size(); ++n) {
      if (From[n] == kZeroByte) continue;
      const std::size_t o = n / kChunkBytes, at = n % kChunkBytes;
      const std::size_t s = From[n] / kChunkBytes, from = From[n] % kChunkBytes;
      const std::size_t variant = (at / 16) ^ (from / 16);  // 1: the other lane
      controls[o][s][variant].lane[at] = static_cast<std::uint8_t>(from % 16);
    }
    return controls;
  }();
  static constexpr bool Used(std::size_t o, std::size_t s, std::size_t v) {
    for (auto lane : kControls[o][s][v].lane)
      if (lane != 0x80) return true;
    return false;
  }
};

inline Chunk Shuffle(Chunk in, const std::uint8_t* control) {
#if BLOCKWRIGHT_DES_KIND == BLOCKWRIGHT_DES_KIND_SSSE3
  return _mm_shuffle_epi8(in, _mm_load_si128(reinterpret_cast<const Chunk*>(control)));
#else
  return _mm256_shuffle_epi8(in, _mm256_load_si256(reinterpret_cast<const Chunk*>(control)));
#endif
}

inline Chunk Or(Chunk a, Chunk b) {
#if BLOCKWRIGHT_DES_KIND == BLOCKWRIGHT_DES_KIND_SSSE3
  return _mm_or_si128(a, b);
#else
  return _mm256_or_si256(a, b);
#endif
}

// Variant v of a source chunk: itself, or (AVX) its lanes exchanged.
template <std::size_t V>
inline Chunk Variant(Chunk in) {
  if constexpr (V == 0) return in;
#if BLOCKWRIGHT_DES_KIND == BLOCKWRIGHT_DES_KIND_AVX2
  else
    return _mm256_permute2x128_si256(in, in, 0x01);
#endif
}

// The bytes of output chunk O that come from source chunk S in variant V, or nothing.
template <const auto& From, std::size_t InK, std::size_t O, std::size_t S, std::size_t V>
inline Chunk ShufflePart(const Chunk (&in)[InK], Chunk out) {
  using Plan = ShufflePlan<From, InK>;
  if constexpr (Plan::Used(O, S, V))
    return Or(out, Shuffle(Variant<V>(in[S]), Plan::kControls[O][S][V].lane));
  return out;
}

template <const auto& From, std::size_t InK, std::size_t O>
inline Chunk ShuffleInto(const Chunk (&in)[InK]) {
  constexpr std::size_t kParts = InK * ShufflePlan<From, InK>::kVariants;
  Chunk out{};
  [&]<std::size_t... P>(std::index_sequence<P...>) {
    ((out = ShufflePart<From, InK, O, P / ShufflePlan<From, InK>::kVariants,
                        P % ShufflePlan<From, InK>::kVariants>(in, out)),
     ...);
  }
  (std::make_index_sequence<kParts>{});
  return out;
}
#endif

#if BLOCKWRIGHT_DES_KIND == BLOCKWRIGHT_DES_KIND_VBMI
// VPERMB's control for `From`, and the mask of the output bytes it fills.
template <const auto& From>
struct PermutePlan {
  struct Control {
    alignas(64) std::uint8_t lane[64];
  };
  static constexpr Control kControl = [] {
    Control control{};
    for (std::size_t n = 0; n < From.size(); ++n)
      control.lane[n] = From[n] == kZeroByte ? 0 : From[n];
    return control;
  }();
  static constexpr std::uint64_t kFilled = [] {
    std::uint64_t mask = 0;
    for (std::size_t n = 0; n < From.size(); ++n)
      if (From[n] != kZeroByte) mask |= std::uint64_t{1} << n;
    return mask;
  }();
};
#endif

// Output character n is input character From[n], or zero for kZeroByte.
template <const auto& From, std::size_t N>
inline Bits<From.size()> Permute(const Bits<N>& in) {
  Bits<From.size()> out;
#if BLOCKWRIGHT_DES_KIND == BLOCKWRIGHT_DES_KIND_VBMI
  using Plan = PermutePlan<From>;
  out.c[0] =
      _mm512_maskz_permutexvar_epi8(Plan::kFilled, _mm512_load_si512(Plan::kControl.lane), in.c[0]);
#elif BLOCKWRIGHT_DES_KIND == BLOCKWRIGHT_DES_KIND_PORTABLE
  // One move per output byte, each index a constant: a loop over the list would load each
  // index and test it for kZeroByte as it runs.
  std::uint8_t source[sizeof in.c];
  std::uint8_t target[sizeof out.c] = {};
  std::memcpy(source, in.c, sizeof source);
  [&]<std::size_t... n>(std::index_sequence<n...>) {
    ((target[n] = From[n] == kZeroByte ? 0 : source[From[n]]), ...);
  }
  (std::make_index_sequence<From.size()>{});
  std::memcpy(out.c, target, sizeof target);
#else
  [&]<std::size_t... O>(std::index_sequence<O...>) {
    ((out.c[O] = ShuffleInto<From, Bits<N>::kChunks, O>(in.c)), ...);
  }
  (std::make_index_sequence<Bits<From.size()>::kChunks>{});
#endif
  return out;
}

}  // namespace des::detail::BLOCKWRIGHT_DES_NS
BLOCKWRIGHT_DES_TARGET_END
