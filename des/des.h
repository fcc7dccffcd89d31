// The DES block cipher of FIPS 46-3, with one key or with three keys in the
// encrypt-decrypt-encrypt form of the triple algorithm (TDEA), on bit strings of
// characters '0'/'1' (see bits.h).
//
// Key preparation runs once per key: the prepared key is the permuted-choice-1 output, 56
// characters for one key, or 168 with K1, K2 and K3 side by side. The block operations
// take it, a key count and one block of 16 hex digits, and build their key schedules
// afresh on every call. Nothing is kept between calls; all buffers are the caller's.
//
// Inputs outside the cipher's limits (a block that is not exactly 16 digits '0'-'9' and
// 'A'-'F', a key bit string shorter than it must be or holding other characters) are
// refused: the operation writes an empty text and returns false. The lower-level steps of
// one operation are in steps.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace des {

inline constexpr std::size_t kBlockDigits = 16;
inline constexpr std::size_t kBlockBits = 64;
inline constexpr std::size_t kPreparedKeyBits = 56;
inline constexpr std::size_t kRoundKeyBits = 48;
inline constexpr std::size_t kScheduleBits = 16 * kRoundKeyBits;

// Buffer sizes, in characters with the terminator.
inline constexpr std::size_t kBlockText = kBlockDigits + 1;                   // a block, hex
inline constexpr std::size_t kBlockBitsText = kBlockBits + 1;                 // a block, bits
inline constexpr std::size_t kPreparedKeyText = kPreparedKeyBits + 1;         // one key
inline constexpr std::size_t kTripleKeyBitsText = 3 * kBlockBits + 1;         // three keys' bits
inline constexpr std::size_t kTriplePreparedText = 3 * kPreparedKeyBits + 1;  // three keys

enum class Direction { kForward, kReverse };

// Writes permuted choice 1 of the first 64 characters of `keyBits` (the parity bits 8, 16,
// ..., 64 are never read) and a terminator. False, and an empty text, when `keyBits` has
// fewer than 64 characters or one that is not '0' or '1'.
bool PermutedChoice1(const char* keyBits, std::span<char, kPreparedKeyText> prepared);

// Permuted choice 1 of characters 1-64, 65-128 and 129-192 of `keyBits`, side by side: K1,
// K2, K3, then a terminator. False, and an empty text, when `keyBits` is too short or holds
// other characters.
bool PrepareTripleKey(const char* keyBits, std::span<char, kTriplePreparedText> prepared);

// Encrypts the terminated 16-digit `block` under the prepared key: with a key count below 2,
// DES with the first key; with 2 or more, E(K3, D(K2, E(K1, block))). Writes 16 upper-case
// digits and a terminator to `result`, which may be `block`'s own buffer. False, and an
// empty text, for a block or prepared key outside the limits above.
bool EncryptBlock(const char* preparedKey, const char* block, int keyCount,
                  std::span<char, kBlockText> result);

// The inverse of EncryptBlock: DES decryption with the first key, or D(K1, E(K2, D(K3, .))).
bool DecryptBlock(const char* preparedKey, const char* block, int keyCount,
                  std::span<char, kBlockText> result);

// The round keys of a prepared key, made once for many blocks (a key object's): in the form
// of the path that the operations run on, in `rounds` (kRoundKeysBytes, 64-byte aligned).
// False for a prepared key outside the limits above; the operations after it are then not
// to be called with `rounds`.
inline constexpr std::size_t kRoundKeysBytes = 3 * 16 * 64;
bool PrepareRoundKeys(const char* preparedKey, int keyCount, unsigned char* rounds);

// EncryptBlock and DecryptBlock under round keys that PrepareRoundKeys made with the same
// key count, on a block held as a 64-bit word (its first digit in the highest four bits):
// the same results, without making the key schedules again, no text in or out, and nothing
// to refuse.
std::uint64_t EncryptWordWith(const unsigned char* rounds, std::uint64_t block, int keyCount);
std::uint64_t DecryptWordWith(const unsigned char* rounds, std::uint64_t block, int keyCount);

// The name of the path that the operations above run on, the fastest that this processor
// runs: "portable", "ssse3", "avx2" or "vbmi".
std::string_view EnginePath();

}  // namespace des
