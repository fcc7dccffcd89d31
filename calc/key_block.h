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

#include "calc/calculate.h"

namespace calc {

inline constexpr std::size_t kKeyBlockHeader = 16;  // characters before any optional block
inline constexpr std::size_t kKeyBlockFill = 12;    // hex digits of random padding

inline constexpr std::string_view kBadKbpkText =
    "Please define the key block protection key as 32 or 48 hex digits.\t";
inline constexpr std::string_view kBadWrappedKeyText =
    "Please define the key as 16, 32 or 48 hex digits, no longer than the KBPK.\t";
inline constexpr std::string_view kBadFillText12 =
    "Please define the key block's fill as 12 hex digits.\t";
inline constexpr std::string_view kBlockVersionText = "The key block's version is not A, B or C.\t";
inline constexpr std::string_view kBlockLengthText =
    "The key block's length field does not match its length, or it is not whole.\t";
inline constexpr std::string_view kBlockHeaderText =
    "The key block's header is malformed: a field or an optional block out of its range.\t";
inline constexpr std::string_view kBlockMacText =
    "The key block's MAC does not match: a wrong KBPK, or a changed block.\t";
inline constexpr std::string_view kBlockKeyLengthText =
    "The key block's key length does not fit its data: a wrong KBPK?\t";

// The header's fault, if any, for a header of `expected` total block length (0: the
// length field is not looked at).
std::string_view KeyBlockHeaderFault(std::string_view header, std::size_t expected = 0);

// The key block of `key` under `kbpk` with `header` (16 characters and optional blocks, its
// version A, B or C; its length field is written here) and `fill` (12 hex digits, random
// for a real block). strResult holds the block.
CalcOutcome WrapKeyBlock(std::string_view kbpk, std::string header, std::string_view key,
                         std::string_view fill);

// The key of a block: its header checked, its data decrypted, its MAC checked; strResult
// holds the key, `header` the block's header (optional blocks included) once it is checked.
CalcOutcome UnwrapKeyBlock(std::string_view kbpk, std::string_view block, std::string* header);

}  // namespace calc
