// Byte permutations for the cipher's bit strings, with every index fixed at compile time.
//
// The cipher moves characters, one per bit. It keeps them in chunks of sixteen bytes: on
// x86-64 with SSSE3 a chunk is an SSE register and a permutation is a few byte shuffles
// (PSHUFB), one per pair of output and source chunk that the table connects; elsewhere a
// chunk is sixteen plain bytes and a permutation copies byte by byte. Both forms apply the
// same 0-based index lists, derived from the standard's 1-based tables in tables.h.
// Internal to the engine.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

#if defined(__SSSE3__) && !defined(BLOCKWRIGHT_DES_PORTABLE)
#define BLOCKWRIGHT_DES_SHUFFLE 1
#include <tmmintrin.h>
#else
#define BLOCKWRIGHT_DES_SHUFFLE 0
#endif

namespace des::detail {

// A list of 0-based source positions, one per output position; kZeroByte makes a zero.
template <std::size_t N>
using Index = std::array<std::uint8_t, N>;
inline constexpr std::uint8_t kZeroByte = 0xFF;

// The 0-based form of a table of 1-based positions, each shifted by `offset`.
template <std::size_t N>
constexpr Index<N> ZeroBased(const std::array<std::uint8_t, N>& table, int offset = 0) {
  Index<N> index{};
  for (std::size_t n = 0; n < N; ++n) index[n] = static_cast<std::uint8_t>(table[n] - 1 + offset);
  return index;
}

constexpr std::size_t ChunksFor(std::size_t bytes) { return (bytes + 15) / 16; }

#if BLOCKWRIGHT_DES_SHUFFLE
using Chunk = __m128i;
inline Chunk LoadChunk(const void* p) { return _mm_loadu_si128(static_cast<const Chunk*>(p)); }
inline void StoreChunk(void* p, Chunk c) { _mm_storeu_si128(static_cast<Chunk*>(p), c); }
inline Chunk XorChunk(Chunk a, Chunk b) { return _mm_xor_si128(a, b); }
#else
struct Chunk {
  std::uint8_t byte[16];
};
inline Chunk LoadChunk(const void* p) {
  Chunk c;
  std::memcpy(c.byte, p, 16);
  return c;
}
inline void StoreChunk(void* p, Chunk c) { std::memcpy(p, c.byte, 16); }
inline Chunk XorChunk(Chunk a, Chunk b) {
  for (int i = 0; i < 16; ++i) a.byte[i] ^= b.byte[i];
  return a;
}
#endif

// K chunks, that is 16 K bytes, held by value.
template <std::size_t K>
struct Chunks {
  Chunk c[K];
};

// Loads `bytes` bytes from `p` (fewer than 16 K: the rest of the chunks is zero).
template <std::size_t K>
inline Chunks<K> Load(const char* p, std::size_t bytes = 16 * K) {
  alignas(16) char buffer[16 * K] = {};
  std::memcpy(buffer, p, bytes);
  Chunks<K> out;
  for (std::size_t k = 0; k < K; ++k) out.c[k] = LoadChunk(buffer + 16 * k);
  return out;
}

// Stores the first `bytes` bytes of `in` at `p`.
template <std::size_t K>
inline void Store(const Chunks<K>& in, char* p, std::size_t bytes = 16 * K) {
  alignas(16) char buffer[16 * K];
  for (std::size_t k = 0; k < K; ++k) StoreChunk(buffer + 16 * k, in.c[k]);
  std::memcpy(p, buffer, bytes);
}

template <std::size_t K>
inline Chunks<K> Xor(Chunks<K> a, const Chunks<K>& b) {
  for (std::size_t k = 0; k < K; ++k) a.c[k] = XorChunk(a.c[k], b.c[k]);
  return a;
}

#if BLOCKWRIGHT_DES_SHUFFLE
// Shuffle controls for `From` over InK source chunks: control [o][s] moves into output chunk
// o the bytes that come from source chunk s, and zeroes the others (0x80).
template <const auto& From, std::size_t InK>
struct ShufflePlan {
  static constexpr std::size_t kOutK = ChunksFor(From.size());
  struct Control {
    alignas(16) std::uint8_t lane[16];
  };
  static constexpr auto kControls = [] {
    std::array<std::array<Control, InK>, kOutK> controls{};
    for (auto& row : controls)
      for (auto& control : row)
        for (auto& lane : control.lane) lane = 0x80;
    for (std::size_t n = 0; n < From.size(); ++n)
      if (From[n] != kZeroByte) controls[n / 16][From[n] / 16].lane[n % 16] = From[n] % 16;
    return controls;
  }();
  static constexpr bool Used(std::size_t o, std::size_t s) {
    for (auto lane : kControls[o][s].lane)
      if (lane != 0x80) return true;
    return false;
  }
};

template <const auto& From, std::size_t InK, std::size_t O>
inline Chunk ShuffleInto(const Chunks<InK>& in) {
  using Plan = ShufflePlan<From, InK>;
  Chunk out = _mm_setzero_si128();
  [&]<std::size_t... S>(std::index_sequence<S...>) {
    (
        [&] {
          if constexpr (Plan::Used(O, S)) {
            const Chunk control =
                _mm_load_si128(reinterpret_cast<const Chunk*>(Plan::kControls[O][S].lane));
            out = _mm_or_si128(out, _mm_shuffle_epi8(in.c[S], control));
          }
        }(),
        ...);
  }
  (std::make_index_sequence<InK>{});
  return out;
}
#endif

// Output byte n is source byte From[n], or zero for kZeroByte; the output's bytes past
// From.size() are zero.
template <const auto& From, std::size_t InK>
inline Chunks<ChunksFor(From.size())> Permute(const Chunks<InK>& in) {
  constexpr std::size_t kOutK = ChunksFor(From.size());
  Chunks<kOutK> out;
#if BLOCKWRIGHT_DES_SHUFFLE
  [&]<std::size_t... O>(std::index_sequence<O...>) {
    ((out.c[O] = ShuffleInto<From, InK, O>(in)), ...);
  }
  (std::make_index_sequence<kOutK>{});
#else
  alignas(16) std::uint8_t source[16 * InK];
  alignas(16) std::uint8_t target[16 * kOutK] = {};
  std::memcpy(source, in.c, sizeof source);
  for (std::size_t n = 0; n < From.size(); ++n)
    target[n] = From[n] == kZeroByte ? 0 : source[From[n]];
  std::memcpy(out.c, target, sizeof target);
#endif
  return out;
}

}  // namespace des::detail
