#include "cipher/aes.h"

#include <cstring>

#include "des/des.h"
#include "des/wipe.h"

#if (defined(__x86_64__) || defined(_M_X64)) && !defined(__EMSCRIPTEN__)
#define BLOCKWRIGHT_AES_NI 1
#include <immintrin.h>
#endif

namespace cipher {
namespace {

// Eight bytes at once in a 64-bit word, each byte an element of GF(2^8) modulo the AES
// polynomial x^8 + x^4 + x^3 + x + 1 (FIPS 197, 4.2): every step a shift, a mask or an xor
// of the whole word, the same whatever the bytes hold.
constexpr std::uint64_t kOnes = 0x0101010101010101ull;
constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;

// Each byte times x (xtime, 4.2.1).
constexpr std::uint64_t TimesX(std::uint64_t a) {
  return ((a & kLow7) << 1) ^ (((a >> 7) & kOnes) * 0x1B);
}

// Each byte of a times the same byte of b.
constexpr std::uint64_t Times(std::uint64_t a, std::uint64_t b) {
  std::uint64_t product = 0;
  for (int bit = 0; bit < 8; ++bit) {
    product ^= a & (((b >> bit) & kOnes) * 0xFF);
    a = TimesX(a);
  }
  return product;
}

// Each byte's multiplicative inverse, 0 for 0: its 254th power, x^2 x^4 ... x^128.
constexpr std::uint64_t Inverse(std::uint64_t x) {
  std::uint64_t square = Times(x, x), power = square;
  for (int i = 0; i < 6; ++i) {
    square = Times(square, square);
    power = Times(power, square);
  }
  return power;
}

// Each byte rotated left by n bits.
constexpr std::uint64_t Rotated(std::uint64_t x, int n) {
  const std::uint64_t high = kOnes * ((0xFFu << n) & 0xFF), low = kOnes * (0xFFu >> (8 - n));
  return ((x << n) & high) | ((x >> (8 - n)) & low);
}

// SubBytes (5.1.1): the inverse, then the affine map b ^ b<<<1 ^ b<<<2 ^ b<<<3 ^ b<<<4 ^ 63.
constexpr std::uint64_t Sub(std::uint64_t x) {
  const std::uint64_t b = Inverse(x);
  return b ^ Rotated(b, 1) ^ Rotated(b, 2) ^ Rotated(b, 3) ^ Rotated(b, 4) ^ (kOnes * 0x63);
}

// InvSubBytes (5.3.2): the affine map undone, b<<<1 ^ b<<<3 ^ b<<<6 ^ 05, then the inverse.
constexpr std::uint64_t InvSub(std::uint64_t x) {
  return Inverse(Rotated(x, 1) ^ Rotated(x, 3) ^ Rotated(x, 6) ^ (kOnes * 0x05));
}

// FIPS 197's S-box entries, checked at compile time: 00 63, 53 ED, FF 16 (5.1.1, Figure 7).
static_assert((Sub(0x53) & 0xFF) == 0xED && (Sub(0) & 0xFF) == 0x63 && (Sub(0xFF) & 0xFF) == 0x16);
static_assert((InvSub(0xED) & 0xFF) == 0x53);

std::uint64_t Load(const std::uint8_t* bytes) {
  std::uint64_t word;
  std::memcpy(&word, bytes, 8);
  return word;
}
void Store(std::uint64_t word, std::uint8_t* bytes) { std::memcpy(bytes, &word, 8); }

void SubBytes(std::uint8_t* state, bool inverse) {
  for (int half = 0; half < 2; ++half) {
    const std::uint64_t word = Load(state + 8 * half);
    Store(inverse ? InvSub(word) : Sub(word), state + 8 * half);
  }
}

// The state is 16 bytes in the order of the input, column by column: byte r + 4c of row r.
void ShiftRows(std::uint8_t* s, bool inverse) {
  std::uint8_t t[16];
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) {
      const int from = inverse ? (c - r + 4) % 4 : (c + r) % 4;
      t[r + 4 * c] = s[r + 4 * from];
    }
  std::memcpy(s, t, 16);
  des::WipeObject(t);
}

std::uint8_t XTime(std::uint8_t b) {
  return static_cast<std::uint8_t>((b << 1) ^ ((b >> 7) * 0x1B));
}

// MixColumns (5.1.3) and InvMixColumns (5.3.3), column by column.
void MixColumns(std::uint8_t* s, bool inverse) {
  for (int c = 0; c < 4; ++c) {
    std::uint8_t* col = s + 4 * c;
    if (inverse) {
      // {0e 0b 0d 09} is {02 03 01 01} after {05 00 04 00} (4.3): first that.
      const std::uint8_t u = XTime(XTime(static_cast<std::uint8_t>(col[0] ^ col[2])));
      const std::uint8_t v = XTime(XTime(static_cast<std::uint8_t>(col[1] ^ col[3])));
      col[0] ^= u;
      col[1] ^= v;
      col[2] ^= u;
      col[3] ^= v;
    }
    const std::uint8_t all = static_cast<std::uint8_t>(col[0] ^ col[1] ^ col[2] ^ col[3]);
    const std::uint8_t first = col[0];
    for (int r = 0; r < 4; ++r) {
      const std::uint8_t next = r == 3 ? first : col[r + 1];
      col[r] =
          static_cast<std::uint8_t>(col[r] ^ all ^ XTime(static_cast<std::uint8_t>(col[r] ^ next)));
    }
  }
}

void AddRoundKey(std::uint8_t* s, const std::uint8_t* key) {
  for (int i = 0; i < 16; ++i) s[i] ^= key[i];
}

void EncryptPortable(const std::uint8_t* keys, std::size_t rounds, std::uint8_t* s) {
  AddRoundKey(s, keys);
  for (std::size_t round = 1; round <= rounds; ++round) {
    SubBytes(s, false);
    ShiftRows(s, false);
    if (round != rounds) MixColumns(s, false);
    AddRoundKey(s, keys + 16 * round);
  }
}

// The inverse cipher (5.3), on the encryption's round keys from the last.
void DecryptPortable(const std::uint8_t* keys, std::size_t rounds, std::uint8_t* s) {
  AddRoundKey(s, keys + 16 * rounds);
  for (std::size_t round = rounds; round-- > 0;) {
    ShiftRows(s, true);
    SubBytes(s, true);
    AddRoundKey(s, keys + 16 * round);
    if (round != 0) MixColumns(s, true);
  }
}

// KeyExpansion (5.2): Nk words of key, Nr + 1 round keys of four words.
void ExpandKey(std::span<const std::uint8_t> key, std::size_t rounds, std::uint8_t* w) {
  const std::size_t nk = key.size() / 4, words = 4 * (rounds + 1);
  std::memcpy(w, key.data(), key.size());
  std::uint8_t rcon = 0x01;
  for (std::size_t i = nk; i < words; ++i) {
    std::uint8_t t[8] = {};
    std::memcpy(t, w + 4 * (i - 1), 4);
    if (i % nk == 0 || (nk > 6 && i % nk == 4)) {
      if (i % nk == 0) {  // RotWord
        const std::uint8_t first = t[0];
        t[0] = t[1], t[1] = t[2], t[2] = t[3], t[3] = first;
      }
      Store(Sub(Load(t)), t);  // SubWord, through the same constant-time S-box
      if (i % nk == 0) {
        t[0] ^= rcon;
        rcon = XTime(rcon);
      }
    }
    for (int b = 0; b < 4; ++b)
      w[4 * i + b] = static_cast<std::uint8_t>(w[4 * (i - nk) + b] ^ t[b]);
    des::WipeObject(t);
  }
}

#if defined(BLOCKWRIGHT_AES_NI)
__attribute__((target("aes,sse2"))) void InverseKeysNi(const std::uint8_t* enc, std::size_t rounds,
                                                       std::uint8_t* dec) {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(dec),
                   _mm_loadu_si128(reinterpret_cast<const __m128i*>(enc + 16 * rounds)));
  for (std::size_t r = 1; r < rounds; ++r)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dec + 16 * r),
                     _mm_aesimc_si128(_mm_loadu_si128(
                         reinterpret_cast<const __m128i*>(enc + 16 * (rounds - r)))));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(dec + 16 * rounds),
                   _mm_loadu_si128(reinterpret_cast<const __m128i*>(enc)));
}

__attribute__((target("aes,sse2"))) void RunNi(const std::uint8_t* keys, std::size_t rounds,
                                               std::uint8_t* block, bool encrypt) {
  const auto key = [keys](std::size_t r) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(keys + 16 * r));
  };
  __m128i s = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(block)), key(0));
  for (std::size_t r = 1; r < rounds; ++r)
    s = encrypt ? _mm_aesenc_si128(s, key(r)) : _mm_aesdec_si128(s, key(r));
  s = encrypt ? _mm_aesenclast_si128(s, key(rounds)) : _mm_aesdeclast_si128(s, key(rounds));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(block), s);
}
#endif

}  // namespace

bool AesNiRunsHere() {
#if defined(BLOCKWRIGHT_AES_NI)
  // The DES engine held to its portable path (BLOCKWRIGHT_ENGINE=portable) holds AES to its
  // own, so that one setting measures both without the processor's help.
  static const bool runs = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("aes") != 0 && des::EnginePath() != "portable";
  }();
  return runs;
#else
  return false;
#endif
}

Aes::Aes(Token, std::size_t rounds, bool aesNi) : rounds_(rounds), aesNi_(aesNi) {
  des::LockPages(keys_, sizeof keys_);
}

Aes::Aes(Aes&& other) noexcept : rounds_(other.rounds_), aesNi_(other.aesNi_) {
  des::LockPages(keys_, sizeof keys_);
  std::memcpy(keys_, other.keys_, sizeof keys_);
  des::Wipe(other.keys_, sizeof other.keys_);
}

Aes::~Aes() { des::Wipe(keys_, sizeof keys_); }

std::optional<Aes> Aes::FromKey(std::span<const std::uint8_t> key, bool portable) {
  if (key.size() != 16 && key.size() != 24 && key.size() != 32) return std::nullopt;
  const std::size_t rounds = key.size() / 4 + 6;  // Nr = Nk + 6: 10, 12, 14
  std::optional<Aes> aes;
  aes.emplace(Token(), rounds, !portable && AesNiRunsHere());
  ExpandKey(key, rounds, aes->keys_[0]);
#if defined(BLOCKWRIGHT_AES_NI)
  if (aes->aesNi_) InverseKeysNi(aes->keys_[0], rounds, aes->keys_[1]);
#endif
  return aes;
}

bool Aes::Run(std::span<std::uint8_t> blocks, bool encrypt) const {
  for (std::size_t at = 0; at + kBlockSize <= blocks.size(); at += kBlockSize) {
    std::uint8_t* block = blocks.data() + at;
#if defined(BLOCKWRIGHT_AES_NI)
    if (aesNi_) {
      RunNi(keys_[encrypt ? 0 : 1], rounds_, block, encrypt);
      continue;
    }
#endif
    if (encrypt) {
      EncryptPortable(keys_[0], rounds_, block);
    } else {
      DecryptPortable(keys_[0], rounds_, block);
    }
  }
  return true;
}

bool Aes::Encrypt(std::span<std::uint8_t> blocks) const { return Run(blocks, true); }
bool Aes::Decrypt(std::span<std::uint8_t> blocks) const { return Run(blocks, false); }

}  // namespace cipher
