// Key blocks of ASC X9 TR-31 (TR-31:2018): for DES and triple-DES keys under a double- or
// triple-length key block protection key (KBPK), version A and C (key variant binding: the
// key encrypted under the KBPK xor 45, CBC from the header's first 8 bytes; a 4-byte CBC-MAC
// under the KBPK xor 4D) and version B (key derivation binding: encryption and MAC keys
// derived by TDES-CMAC, an 8-byte CMAC of the header and the clear key data, which is the
// encryption's IV); for AES, DES and triple-DES keys under an AES KBPK of 128, 192 or 256
// bits, version D (the same derivation on AES-CMAC, a 16-byte CMAC). Window-free, like Calculate;
// it never throws, and no message holds a digit of a key.
#pragma once

#include <optional>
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
inline constexpr std::string_view kBlockUsageText = TextOf(Fault::kBlockUsage);
inline constexpr std::string_view kBlockAlgorithmText = TextOf(Fault::kBlockAlgorithm);
inline constexpr std::string_view kBlockModeOfUseText = TextOf(Fault::kBlockModeOfUse);
inline constexpr std::string_view kBlockExportabilityText = TextOf(Fault::kBlockExportability);
inline constexpr std::string_view kBlockOptionalBlocksText = TextOf(Fault::kBlockOptionalBlocks);
inline constexpr std::string_view kBlockPayloadText = TextOf(Fault::kBlockPayload);
inline constexpr std::string_view kBlockKeyAlgorithmText = TextOf(Fault::kBlockKeyAlgorithm);
inline constexpr std::string_view kBlockCheckValueText = TextOf(Fault::kBlockCheckValue);

// The header's fault (kNone for none) for a header of `expected` total block length (0: the
// length field is not looked at).
Fault KeyBlockHeaderFault(std::string_view header, std::size_t expected = 0);

// What a wrap may add to the header's own optional blocks.
struct KeyBlockExtras {
  std::string keySet;        // KS, the key set identifier (hex digits), none when empty
  bool checkValues = false;  // KC and KP, the legacy check values of the key and the KBPK
  bool hideLength = false;   // the key padded as long as the KBPK, so its length is not seen
};

// The mode of use that goes first with a usage in TR-31's table (X for a derivation key, C
// for a MAC or verification key, B for an encryption key), for a header that names none;
// none for a usage that is not TR-31's for a DES or triple-DES key.
std::optional<char> DefaultModeOfUse(std::string_view usage);

// The hex digits of random fill that a wrap of `key` under `kbpk` in a block of `version`
// takes: to a whole cipher block of key data (12 for A, B and C, whose keys have 16, 32 or
// 48 digits), and with `hideLength` as many more as the key is shorter than the KBPK.
std::size_t KeyBlockFillDigits(std::string_view kbpk, std::string_view key, bool hideLength,
                               char version = 'B');

// The key block of `key` under `kbpk` with `header` (16 characters and optional blocks, its
// version A, B or C; its length field and its count of optional blocks are written here)
// and `fill` (KeyBlockFillDigits hex digits, random for a real block), its usage and mode
// of use as TR-31's table pairs them, and the key's length its algorithm's (D 16 digits, T
// 32 or 48); `extras` adds optional blocks, and a padding block (PB) where the header must
// end at a whole block. strResult holds the block.
CalcOutcome WrapKeyBlock(std::string_view kbpk, std::string header, std::string_view key,
                         std::string_view fill, const KeyBlockExtras& extras = {});

// The key of a block: its header checked, its data decrypted, its MAC checked, its key's
// length against its algorithm, and its check value blocks (KC of the key, KP of the KBPK)
// where it has them; strResult holds the key, `header` the block's header (optional blocks
// included) once it is checked.
CalcOutcome UnwrapKeyBlock(std::string_view kbpk, std::string_view block, std::string* header);

}  // namespace payments
