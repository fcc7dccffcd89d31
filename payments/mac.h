// Message authentication codes of ISO/IEC 9797-1 (modes/iso9797.h) under the calculator's
// keys: MAC
// algorithm 1 (CBC-MAC, as FIPS 113 and ANSI X9.9 compute it) and MAC algorithm 3 (the
// retail MAC of ANSI X9.19), with padding methods 1, 2 and 3, and MAC algorithm 5 (CMAC,
// NIST SP 800-38B), whose padding is its own. Window-free, like Calculate;
// it never throws.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "payments/outcome.h"

namespace payments {

inline constexpr int kMacAlgorithmCbc = 1;     // ISO/IEC 9797-1 MAC algorithm 1
inline constexpr int kMacAlgorithmRetail = 3;  // ISO/IEC 9797-1 MAC algorithm 3
inline constexpr int kMacAlgorithmCmac = 5;    // ISO/IEC 9797-1 MAC algorithm 5: CMAC

inline constexpr std::size_t kMinMacDigits = 8;  // 32 bits, the least the standard allows
inline constexpr std::size_t kMaxMacDigits = 16;

inline constexpr std::string_view kBadMacDataText = TextOf(Fault::kBadMacData);
inline constexpr std::string_view kBadMacAlgorithmText = TextOf(Fault::kBadMacAlgorithm);
inline constexpr std::string_view kBadPaddingText = TextOf(Fault::kBadPadding);

// The MAC of `data` (hex digits, an even number of them, possibly none) under `key`, used
// as Calculate uses it under `keyLength` (Single K1, Double K1 K2 K1, Triple K1 K2 K3):
// - algorithm 1: the last block of the CBC encryption of the padded data, from `iv`;
// - algorithm 3: the CBC chain under K1 alone, its last block encrypted with the triple
//   algorithm instead: d with K2 and e with K3 (K1 for a double-length key), as X9.19.
// strResult holds the first `digits` (8 to 16) digits. The key's checks and messages are
// Calculate's; data that is not whole bytes of hex stops it with kBadMacDataText, an
// algorithm other than 1 or 3 with kBadMacAlgorithmText, a padding method other than 1-3
// with kBadPaddingText.
CalcOutcome Mac(std::string_view data, std::string_view key, KeyLength keyLength, int algorithm,
                int padding, std::size_t digits, std::string_view iv = {});

// CMAC (NIST SP 800-38B; ISO/IEC 9797-1 MAC algorithm 5) of `data` (checked hex of whole
// bytes, possibly none) under `key` as Calculate uses it: the subkeys K1 and K2 from
// e(K, 0), the last block xor K1 when it is whole, else padded with 80 and zeros and xor K2,
// then the CBC chain from zeros; the first `digits` (8 to 16) of its last block. Mac with
// algorithm 5 is this, the padding method not looked at.
CalcOutcome Cmac(std::string_view data, std::string_view key, KeyLength keyLength,
                 std::size_t digits);

}  // namespace payments
