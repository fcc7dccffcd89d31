// The command line's AES beside its DES: a calculation on blocks of 32 hex digits, ECB or
// CBC; a key's two check values (the legacy one, the encryption of a block of zeros, and the
// CMAC one of ANSI X9.24-1:2017 and TR-31's KC block, the CMAC of a block of zeros); and
// AES-CMAC (NIST SP 800-38B). Window-free, like Calculate; no message holds a key.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "cipher/aes.h"
#include "payments/outcome.h"

namespace payments {

inline constexpr std::size_t kMaxAesMacDigits = 32;

inline constexpr std::string_view kBadAesKeyText = TextOf(Fault::kBadAesKey);
inline constexpr std::string_view kBadAesDataText = TextOf(Fault::kBadAesData);

// The AES key of 32, 48 or 64 hex digits (AES-128, -192, -256); none for another text.
std::optional<cipher::Aes> AesKeyOf(std::string_view key);

// `data` (whole blocks of 32 hex digits) encrypted or decrypted under `key`, ECB, or CBC from
// `iv` (32 digits, or empty for zeros). Refused by name: the key, the data, the IV.
CalcOutcome AesCalculate(std::string_view data, std::string_view key, Action action, Method method,
                         std::string_view iv = {});

// The check value of an AES key: the first `digits` (4 to 32) of the CMAC of a block of
// zeros, or with `legacy` of the block of zeros encrypted.
CalcOutcome AesCheckValue(std::string_view key, std::size_t digits, bool legacy);

// The AES-CMAC of `data` (hex of whole bytes, possibly none): its first `digits` (8 to 32).
CalcOutcome AesCmac(std::string_view data, std::string_view key, std::size_t digits);

}  // namespace payments
