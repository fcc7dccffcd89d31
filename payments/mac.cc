#include "payments/mac.h"

#include <algorithm>
#include <optional>

#include "calc/selections.h"
#include "cipher/bytes.h"
#include "cipher/tdea.h"
#include "modes/iso9797.h"
#include "payments/outcome.h"

namespace payments {
namespace {

constexpr std::size_t kBlockBytes = cipher::Tdea::kBlockSize;

// The first `digits` (8 to 16) digits of a MAC's block; the engine's refusal for none.
CalcOutcome Shown(CalcOutcome outcome, const std::optional<cipher::SecretBytes>& mac,
                  std::size_t digits) {
  if (!mac) return Refused(Fault::kEngineRefused);
  outcome.strResult =
      cipher::HexOf(*mac).substr(0, std::clamp(digits, kMinMacDigits, kMaxMacDigits));
  return outcome;
}

// The key as the calculation prepares it under `keyLength` and `method`, its checks and
// messages in `outcome`; none when they stop it.
std::optional<cipher::Tdea> PreparedKey(std::string_view key, KeyLength keyLength, Method method,
                                        std::string_view iv, CalcOutcome& outcome) {
  calc::KeyBuffers material;
  outcome = calc::PrepareCalculationKey(key, keyLength, method, material.View(), iv);
  if (!outcome.bCompleted) return std::nullopt;
  std::optional<cipher::Tdea> prepared =
      cipher::Tdea::FromPrepared(material.preparedKey, calc::KeyCountOf(keyLength));
  if (!prepared) outcome = Refused(Fault::kEngineRefused);
  return prepared;
}

}  // namespace

CalcOutcome Cmac(std::string_view data, std::string_view key, KeyLength keyLength,
                 std::size_t digits) {
  CalcOutcome outcome;
  const std::optional<cipher::Tdea> prepared = PreparedKey(key, keyLength, kEcb, {}, outcome);
  if (!prepared) return outcome;
  const std::optional<cipher::SecretBytes> message = cipher::BytesOfHex(data);
  if (!message) return Refused(Fault::kBadMacData);
  return Shown(std::move(outcome), modes::Cmac(*prepared, *message), digits);
}

CalcOutcome Mac(std::string_view data, std::string_view key, KeyLength keyLength, int algorithm,
                int padding, std::size_t digits, std::string_view iv) {
  const std::optional<cipher::SecretBytes> message = cipher::BytesOfHex(data);
  if (!message) return Refused(Fault::kBadMacData);
  if (algorithm != kMacAlgorithmCbc && algorithm != kMacAlgorithmRetail &&
      algorithm != kMacAlgorithmCmac)
    return Refused(Fault::kBadMacAlgorithm);
  if (algorithm == kMacAlgorithmCmac) return Cmac(data, key, keyLength, digits);
  if (padding < 1 || padding > 3) return Refused(Fault::kBadPadding);
  CalcOutcome outcome;
  const std::optional<cipher::Tdea> prepared = PreparedKey(key, keyLength, kCbc, iv, outcome);
  if (!prepared) return outcome;
  const cipher::SecretBytes padded =
      modes::Padded(*message, static_cast<modes::Padding>(padding), kBlockBytes);
  const std::optional<cipher::SecretBytes> chaining = cipher::BytesOfHex(iv);
  if (algorithm == kMacAlgorithmCbc || keyLength == kSingle) {
    // Under K1 alone algorithm 3's last step, e(K1, d(K1, y)), leaves the chain's last
    // block as it is.
    return Shown(std::move(outcome), modes::ChainMac(*prepared, *prepared, padded, *chaining),
                 digits);
  }
  // X9.19: the chain under K1 alone, its last block under the whole key.
  const std::optional<cipher::SecretBytes> k1 = cipher::BytesOfHex(key.substr(0, 16));
  const std::optional<cipher::Tdea> chain = cipher::Tdea::FromKey(*k1);
  if (!chain) return Refused(Fault::kEngineRefused);
  return Shown(std::move(outcome), modes::ChainMac(*chain, *prepared, padded, *chaining), digits);
}

}  // namespace payments
