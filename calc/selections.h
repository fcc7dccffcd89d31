// The three selections of the dialog, as 32-bit signed integers, and the ones a new dialog
// starts at, which the command line also takes when none of a group is given.
#pragma once

namespace calc {

inline constexpr int kEncrypt = 0;  // action
inline constexpr int kDecrypt = 1;
inline constexpr int kSingle = 0;  // key-length selection
inline constexpr int kDouble = 1;
inline constexpr int kTriple = 2;
inline constexpr int kEcb = 0;  // chaining method
inline constexpr int kCbc = 1;

inline constexpr int kDefaultAction = kEncrypt;
inline constexpr int kDefaultKeyLength = kDouble;
inline constexpr int kDefaultMethod = kEcb;

// The key count of the block operations for a key-length selection: Single 1, Double 2,
// Triple 3 (counts 2 and 3 both run the triple algorithm on the three prepared keys).
constexpr int KeyCountOf(int keyLength) { return keyLength + 1; }

}  // namespace calc
