// What the engine's benchmarks encrypt, natively and in the page: the three-key example of
// NIST SP 800-67, Appendix B, its key prepared once.
#pragma once

#include "des/bits.h"
#include "des/des.h"

namespace bench {

inline constexpr const char* kKeyHex = "0123456789ABCDEF23456789ABCDEF01456789ABCDEF0123";
inline constexpr const char* kThreeBlocks =
    "5468652071756663"
    "6B2062726F776E20"
    "666F78206A756D70";

// kKeyHex as the block operations take it: its bits' permuted choice 1, K1 K2 K3.
struct PreparedKey {
  char bits[des::kTriplePreparedText];
  PreparedKey() {
    char keyBits[des::kTripleKeyBitsText];
    des::HexToBits(kKeyHex, keyBits);
    des::PrepareTripleKey(keyBits, bits);
  }
};

}  // namespace bench
