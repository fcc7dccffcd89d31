// The three selections of the dialog, as 32-bit signed integers. A new dialog starts at
// Encrypt, Double and ECB.
#pragma once

namespace calc {

inline constexpr int kEncrypt = 0;  // action
inline constexpr int kDecrypt = 1;
inline constexpr int kSingle = 0;  // key-length selection
inline constexpr int kDouble = 1;
inline constexpr int kTriple = 2;
inline constexpr int kEcb = 0;  // chaining method
inline constexpr int kCbc = 1;

}  // namespace calc
