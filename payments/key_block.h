// Key blocks of ASC X9 TR-31 (TR-31:2018) for DES and triple-DES keys under a double- or
// triple-length key block protection key (KBPK): version A and C (key variant binding: the
// key encrypted under the KBPK xor 45, CBC from the header's first 8 bytes; a 4-byte CBC-MAC
// under the KBPK xor 4D) and version B (key derivation binding: encryption and MAC keys
// derived by TDES-CMAC, an 8-byte CMAC of the header and the clear key data, which is the
// encryption's IV). Window-free, like Calculate; it never throws, and no message holds a
// digit of a key.
#pragma once

#include <string>
#include <string_view>

#include "payments/outcome.h"

namespace payments {

inline constexpr std::size_t kKeyBlockHeader = 16;  // characters before any optional block
inline constexpr std::size_t kKeyBlockFill = 12;    // hex digits of random padding

inline constexpr std::string_view kBadKbpkText = TextOf(Fault::kBadKbpk);
inline constexpr std::string_view kBadWrappedKeyText = TextOf(Fault::kBadWrappedKey);
inline constexpr std::string_view kBadFillText12 = TextOf(Fault::kBadKeyBlockFill);
inline constexpr std::string_view kBlockVersionText = TextOf(Fault::kBlockVersion);
inline constexpr std::string_view kBlockLengthText = TextOf(Fault::kBlockLength);
inline constexpr std::string_view kBlockHeaderText = TextOf(Fault::kBlockHeader);
inline constexpr std::string_view kBlockMacText = TextOf(Fault::kBlockMac);
inline constexpr std::string_view kBlockKeyLengthText = TextOf(Fault::kBlockKeyLength);

// The header's fault (kNone for none) for a header of `expected` total block length (0: the
// length field is not looked at).
Fault KeyBlockHeaderFault(std::string_view header, std::size_t expected = 0);

// The key block of `key` under `kbpk` with `header` (16 characters and optional blocks, its
// version A, B or C; its length field is written here) and `fill` (12 hex digits, random
// for a real block). strResult holds the block.
CalcOutcome WrapKeyBlock(std::string_view kbpk, std::string header, std::string_view key,
                         std::string_view fill);

// The key of a block: its header checked, its data decrypted, its MAC checked; strResult
// holds the key, `header` the block's header (optional blocks included) once it is checked.
CalcOutcome UnwrapKeyBlock(std::string_view kbpk, std::string_view block, std::string* header);

}  // namespace payments
