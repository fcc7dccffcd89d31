#include "calc/mac.h"

#include <algorithm>
#include <cstdint>

#include "calc/outcome.h"
#include "calc/selections.h"
#include "des/bits.h"
#include "des/des.h"

namespace calc {
namespace {

constexpr std::size_t kBlock = des::kBlockDigits;

// `data` with zeros to a whole number of blocks.
// The data and what follows it, then zeros to a whole number of blocks.
des::Secret WithZeros(std::string_view data, std::string_view after = {}) {
  des::Secret padded;
  const std::size_t size = data.size() + after.size();
  padded.reserve(size + kBlock);
  padded.append(data).append(after);
  padded.resize(size + (kBlock - size % kBlock) % kBlock, '0');
  return padded;
}

std::string LengthBlock(std::size_t digits) {
  return des::BlockHex(static_cast<std::uint64_t>(digits) * 4);
}

// The doubling of CMAC's subkeys in the field of 2^64 elements: a shift left, and the
// polynomial's constant 1B where the highest bit falls out (NIST SP 800-38B, 5.3).
std::uint64_t Doubled(std::uint64_t value) {
  return value << 1 ^ (value >> 63 ? std::uint64_t{0x1B} : 0);
}

// ANSI X9.19's retail MAC (algorithm 3) of padded data under a double- or triple-length key:
// the key, the key length and the IV checked, the key expanded (K1 K2 K3) and its messages
// given, as Calculate does; then the chain under K1 up to the last block, which is chained
// and encrypted with the triple algorithm: e(K3, d(K2, e(K1, x))) is X9.19's output
// transformation.
CalcOutcome RetailMac(std::string_view padded, std::string_view key, int keyLength,
                      std::size_t shown, std::string_view iv) {
  KeyBuffers material;
  CalcOutcome outcome = PrepareCalculationKey(key, keyLength, kCbc, material.View(), iv);
  if (!outcome.bCompleted) return outcome;
  const std::string_view expanded(material.keyHex, 3 * kBlock);
  des::Secret input(padded.substr(padded.size() - kBlock));
  des::Secret chaining(iv);
  if (padded.size() > kBlock) {
    KeyBuffers single;
    CalcOutcome chain =
        Calculate(padded.substr(0, padded.size() - kBlock), expanded.substr(0, kBlock), kEncrypt,
                  kSingle, kCbc, single.View(), iv);
    if (!chain.bCompleted) return chain;
    chaining = chain.strResult.substr(chain.strResult.size() - kBlock);
  }
  if (!chaining.empty()) input = XorSecret(input, chaining);
  KeyBuffers triple;
  CalcOutcome output = Calculate(input, expanded, kEncrypt, kTriple, kEcb, triple.View());
  if (!output.bCompleted) return output;
  outcome.strResult = output.strResult.substr(0, shown);
  return outcome;
}

}  // namespace

CalcOutcome Cmac(std::string_view data, std::string_view key, int keyLength, std::size_t digits) {
  // L = e(K, 0), the chain's key checks and messages as Calculate gives them.
  KeyBuffers material;
  CalcOutcome outcome =
      Calculate(std::string(kBlock, '0'), key, kEncrypt, keyLength, kEcb, material.View());
  if (!outcome.bCompleted) return outcome;
  const std::uint64_t k1 = Doubled(des::BlockValue(outcome.strResult)), k2 = Doubled(k1);
  // A whole last block xor K1; a part, or none, padded with 80 and zeros, xor K2.
  const bool whole = !data.empty() && data.size() % kBlock == 0;
  des::Secret message = whole ? des::Secret(data) : WithZeros(data, "80");
  const std::size_t last = message.size() - kBlock;
  const std::uint64_t tail = des::BlockValue(message.view().substr(last)) ^ (whole ? k1 : k2);
  message.resize(last);
  message.append(des::BlockHex(tail));
  KeyBuffers chainMaterial;
  CalcOutcome chain = Calculate(message, key, kEncrypt, keyLength, kCbc, chainMaterial.View());
  if (!chain.bCompleted) return chain;
  outcome.strResult = chain.strResult.substr(chain.strResult.size() - kBlock,
                                             std::clamp(digits, kMinMacDigits, kMaxMacDigits));
  return outcome;
}

des::Secret PadForMac(std::string_view data, int padding) {
  switch (padding) {
    case 1:
      return data.empty() ? des::Secret(kBlock, '0') : WithZeros(data);
    case 2:
      return WithZeros(data, "80");
    case 3: {
      des::Secret padded(LengthBlock(data.size()));
      padded.append(WithZeros(data));
      return padded;
    }
    default:
      return {};
  }
}

CalcOutcome Mac(std::string_view data, std::string_view key, int keyLength, int algorithm,
                int padding, std::size_t digits, std::string_view iv) {
  CalcOutcome outcome;
  const auto stop = [&outcome](std::string_view text, MessageIcon icon) {
    outcome.messages.push_back({std::string(text), icon});
    return std::move(outcome);
  };
  if (data.size() % 2 != 0 || des::HexPrefixLength(data) != data.size())
    return stop(kBadMacDataText, MessageIcon::kWarning);
  if (algorithm != kMacAlgorithmCbc && algorithm != kMacAlgorithmRetail &&
      algorithm != kMacAlgorithmCmac)
    return stop(kBadMacAlgorithmText, MessageIcon::kError);
  if (algorithm == kMacAlgorithmCmac) return Cmac(data, key, keyLength, digits);
  if (padding < 1 || padding > 3) return stop(kBadPaddingText, MessageIcon::kError);
  const des::Secret padded = PadForMac(data, padding);
  const std::size_t shown = std::clamp(digits, kMinMacDigits, kMaxMacDigits);
  if (algorithm == kMacAlgorithmCbc || keyLength == kSingle) {
    KeyBuffers material;
    // The whole chain as Calculate runs it, with its checks and messages; under K1 alone
    // algorithm 3's last step, e(K1, d(K1, y)), leaves the chain's last block as it is.
    outcome = Calculate(padded, key, kEncrypt, keyLength, kCbc, material.View(), iv);
    if (outcome.bCompleted)
      outcome.strResult = outcome.strResult.substr(outcome.strResult.size() - kBlock, shown);
    return outcome;
  }
  return RetailMac(padded, key, keyLength, shown, iv);
}

}  // namespace calc
