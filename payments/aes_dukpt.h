// Derived unique keys per transaction under AES: the DUKPT of ANSI X9.24-3-2017. The
// terminal's initial key comes from the base derivation key (AES-128, -192 or -256) and its
// initial key ID, the first 16 digits of the 24-digit KSN; each transaction's derivation key
// from the initial key and the KSN's 32-bit transaction counter, one step for each of its
// one-bits; the working keys from that derivation key, each of a usage and a key type
// (2TDEA, 3TDEA, AES-128, -192, -256). Each key is AES-ECB of a derivation data block that
// names what the key is for. Window-free, like Calculate; no message holds a key.
#pragma once

#include <cstddef>
#include <string_view>

#include "payments/outcome.h"

namespace payments {

inline constexpr std::size_t kAesKsnDigits = 24;  // initial key ID (8 bytes), counter (4)
inline constexpr int kMaxAesCounterOnes = 16;     // the standard's limit

// What a key is for, with the standard's key usage indicators.
enum class AesDukptUse {
  kInitial = 0x8001,     // the terminal's initial key
  kDerivation = 0x8000,  // the transaction's derivation key
  kKeyEncryption = 0x0002,
  kPinEncryption = 0x1000,
  kMacGeneration = 0x2000,
  kMacVerification = 0x2001,
  kMacBoth = 0x2002,
  kDataEncryption = 0x3000,
  kDataDecryption = 0x3001,
  kDataBoth = 0x3002,
};

// A working key's type, with the standard's algorithm indicators.
enum class AesDukptKeyType {
  k2Tdea = 0,
  k3Tdea = 1,
  kAes128 = 2,
  kAes192 = 3,
  kAes256 = 4,
};

// The key of `use` (and for a working key, of `type`) for the terminal of `ksn`, from `key`:
// the BDK, or with `fromInitial` the terminal's initial key (32, 48 or 64 hex digits).
// strResult holds the key. Refused by name: a key or KSN that is not as above, a counter of
// more than 16 one-bits, and a counter of 0 for any key but the initial one.
CalcOutcome AesDukptKey(std::string_view key, bool fromInitial, std::string_view ksn,
                        AesDukptUse use, AesDukptKeyType type = AesDukptKeyType::kAes128);

}  // namespace payments
