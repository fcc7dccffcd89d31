/*
 * Checks hex text arguments, turns them into bytes and an AES key, and hands them to the block
 * cipher or to CMAC. Bad input and a cipher's refusal both come back as a Fault inside the
 * outcome, and the first test that fails decides which one. The check value and the MAC share one
 * last step, which cuts a result block to the digits asked for.
 */
#include "payments/aes_tools.h"

#include <algorithm>

#include "calc/calculate.h"
#include "cipher/bytes.h"
#include "modes/iso9797.h"

namespace payments {
namespace {

constexpr std::size_t kAesBlockDigits = 2 * cipher::Aes::kBlockSize;

// The first `digits` of a block's hex, or the engine's refusal for none.
CalcOutcome Leading(const std::optional<cipher::SecretBytes>& block, std::size_t digits) {
  if (!block) return Refused(Fault::kEngineRefused);
  // Asking for more digits than the block has gives the whole block: 40 on a 16-byte block yields
  // 32, while 8 yields its first 4 bytes.
  return Completed(cipher::HexOf(*block).substr(0, std::min(digits, 2 * block->size())));
}

}  // namespace

std::optional<cipher::Aes> AesKeyOf(std::string_view key) {
  if (key.size() != 32 && key.size() != 48 && key.size() != 64) return std::nullopt;
  const std::optional<cipher::SecretBytes> bytes = cipher::BytesOfHex(key);
  if (!bytes) return std::nullopt;
  return cipher::Aes::FromKey(*bytes);
}

CalcOutcome AesCalculate(std::string_view data, std::string_view key, Action action, Method method,
                         std::string_view iv) {
  if (data.empty() || data.size() % kAesBlockDigits != 0 || !IsHexText(data))
    return Refused(Fault::kBadAesData);
  const std::optional<cipher::Aes> aes = AesKeyOf(key);
  if (!aes) return Refused(Fault::kBadAesKey);
  // Only CBC has its IV tested, and an empty one passes as the vector of zeros.
  if (method == kCbc && !iv.empty() && (iv.size() != kAesBlockDigits || !IsHexText(iv)))
    return Refused(Fault::kBadAesIv);
  des::Secret result;
  if (!calc::CipherBlocks(*aes, data, action, method, iv, result))
    return Refused(Fault::kEngineRefused);
  return Completed(std::move(result));
}

CalcOutcome AesCheckValue(std::string_view key, std::size_t digits, bool legacy) {
  const std::optional<cipher::Aes> aes = AesKeyOf(key);
  if (!aes) return Refused(Fault::kBadAesKey);
  cipher::SecretBytes zeros(cipher::Aes::kBlockSize, 0);
  if (legacy) {
    // Encrypts in place, so `zeros` holds the ciphertext from here on.
    if (!aes->Encrypt(zeros)) return Refused(Fault::kEngineRefused);
    return Leading(zeros, digits);
  }
  return Leading(modes::Cmac(*aes, zeros), digits);
}

CalcOutcome AesCmac(std::string_view data, std::string_view key, std::size_t digits) {
  const std::optional<cipher::SecretBytes> message = cipher::BytesOfHex(data);
  if (!message) return Refused(Fault::kBadMacData);
  const std::optional<cipher::Aes> aes = AesKeyOf(key);
  if (!aes) return Refused(Fault::kBadAesKey);
  return Leading(modes::Cmac(*aes, *message), digits);
}

}  // namespace payments
