#include "calc/calculate.h"

#include <cstring>
#include <optional>

#include "des/bits.h"
#include "des/des.h"

namespace calc {
namespace {

constexpr std::size_t kGroup = des::kBlockDigits;  // 16 hex digits: one block, one key
constexpr std::size_t kMaxKeyDigits = 3 * kGroup;

// A whole, non-zero number of 16-digit groups of 0-9 and A-F only.
bool IsWholeGroups(std::string_view text) {
  return !text.empty() && text.size() % kGroup == 0 && des::HexPrefixLength(text) == text.size();
}

CalcMessage Warning(std::string_view text) { return {std::string(text), MessageIcon::kWarning}; }
CalcMessage Error(std::string_view text) { return {std::string(text), MessageIcon::kError}; }

// Writes the key text as used for a checked key text K of 16, 32 or 48 digits to `used`,
// with the warning that goes with dropping some of it:
//   length  Single          Double                  Triple
//   16      K1              K1 K1 K1                K1 K1 K1
//   32      K1 (16 warn)    K1 K2 K1                K1 K2 K1
//   48      K1 (16 warn)    K1 K2 K1 (32 warn)      K1 K2 K3
void ExpandKey(std::string_view key, int keyLength, std::span<char, kKeyHexText> used,
               std::vector<CalcMessage>& messages) {
  const std::string_view k1 = key.substr(0, kGroup);
  const std::string_view k2 = key.size() >= 2 * kGroup ? key.substr(kGroup, kGroup) : k1;
  const std::string_view k3 =
      key.size() == 3 * kGroup && keyLength == kTriple ? key.substr(2 * kGroup, kGroup) : k1;
  if (keyLength == kSingle) {
    if (key.size() > kGroup) messages.push_back(Warning(kOnly16Text));
    k1.copy(used.data(), kGroup);
    used[kGroup] = '\0';
    return;
  }
  if (keyLength == kDouble && key.size() == 3 * kGroup) {
    messages.push_back(Warning(kOnly32Text));
  }
  k1.copy(used.data(), kGroup);
  k2.copy(used.data() + kGroup, kGroup);
  k3.copy(used.data() + 2 * kGroup, kGroup);
  used[3 * kGroup] = '\0';
}

// Writes the key text as used, its bits and the prepared key; false when the engine
// refuses the key.
bool PrepareKey(std::string_view key, int keyLength, KeyMaterial material,
                std::vector<CalcMessage>& messages) {
  ExpandKey(key, keyLength, material.keyHex, messages);
  des::HexToBits(material.keyHex.data(), material.keyBits);
  if (keyLength == kSingle) {
    return des::PermutedChoice1(material.keyBits.data(),
                                material.preparedKey.first<des::kPreparedKeyText>());
  }
  return des::PrepareTripleKey(material.keyBits.data(), material.preparedKey);
}

// `block` xor `with`, in place: both 16 digits. False when the engine gives no such text.
bool ChainInPlace(std::span<char, des::kBlockText> block, const char* with) {
  char chained[des::kBlockText];
  if (!des::XorHex({block.data(), kGroup}, {with, kGroup}, chained)) return false;
  std::memcpy(block.data(), chained, sizeof chained);
  return true;
}

// The engine's block operations.
class EngineCipher final : public BlockCipher {
 public:
  bool Block(const char* preparedKey, const char* in, int keyCount, int action,
             std::span<char, des::kBlockText> out) override {
    return action == kEncrypt ? des::EncryptBlock(preparedKey, in, keyCount, out)
                              : des::DecryptBlock(preparedKey, in, keyCount, out);
  }
};

// The blocks of a checked Data text, one after another through `cipher`, ECB or CBC from
// `iv` (16 digits, or empty for none); false as soon as the engine refuses one.
bool RunBlocks(BlockCipher& cipher, std::string_view data, int action, int keyLength, bool cbc,
               std::string_view iv, const char* preparedKey, des::Secret& result) {
  const int keyCount = KeyCountOf(keyLength);
  char current[des::kBlockText], chaining[des::kBlockText], output[des::kBlockText];
  if (!iv.empty()) std::memcpy(chaining, iv.data(), kGroup);
  chaining[kGroup] = '\0';
  for (std::size_t offset = 0; offset < data.size(); offset += kGroup) {
    const bool chained = cbc && (offset > 0 || !iv.empty());
    std::memcpy(current, data.data() + offset, kGroup);
    current[kGroup] = '\0';
    if (action == kEncrypt) {
      if (chained && !ChainInPlace(current, chaining)) return false;
      if (!cipher.Block(preparedKey, current, keyCount, action, output)) return false;
      std::memcpy(chaining, output, sizeof output);
    } else {
      if (!cipher.Block(preparedKey, current, keyCount, action, output)) return false;
      if (chained && !ChainInPlace(output, chaining)) return false;
      std::memcpy(chaining, current, sizeof current);
    }
    result.append(output, kGroup);
  }
  return true;
}

}  // namespace

CalcOutcome PrepareCalculationKey(std::string_view key, int keyLength, int method,
                                  KeyMaterial material, std::string_view iv) {
  CalcOutcome outcome;
  auto stop = [&outcome](CalcMessage message) {
    outcome.messages.push_back(std::move(message));
    return std::move(outcome);
  };
  if (!IsWholeGroups(key) || key.size() > kMaxKeyDigits) return stop(Warning(kBadKeyText));
  if (keyLength < kSingle || keyLength > kTriple) return stop(Error(kBadKeyLengthText));
  if (method != kEcb && method != kCbc) return stop(Error(kBadMethodText));
  if (method == kCbc && !iv.empty() && (iv.size() != kGroup || !IsWholeGroups(iv)))
    return stop(Error(kBadIvText));
  if (!PrepareKey(key, keyLength, material, outcome.messages))
    return stop(Error(kEngineRefusedText));
  outcome.bCompleted = true;
  return outcome;
}

CalcOutcome CalculateThrough(BlockCipher& cipher, std::string_view data, std::string_view key,
                             int action, int keyLength, int method, KeyMaterial material,
                             std::string_view iv) {
  if (!IsWholeGroups(data)) {
    CalcOutcome refused;
    refused.messages.push_back(Warning(kBadDataText));
    return refused;
  }
  CalcOutcome outcome = PrepareCalculationKey(key, keyLength, method, material, iv);
  auto stop = [&outcome](CalcMessage message) {
    outcome.messages.push_back(std::move(message));
    outcome.bCompleted = false;
    outcome.strResult.clear();
    return std::move(outcome);
  };
  if (!outcome.bCompleted) return outcome;
  if (action != kEncrypt && action != kDecrypt) return stop(Error(kBadActionText));

  outcome.strResult.reserve(data.size());
  if (!RunBlocks(cipher, data, action, keyLength, method == kCbc, method == kCbc ? iv : "",
                 material.preparedKey.data(), outcome.strResult)) {
    return stop(Error(kEngineRefusedText));
  }
  return outcome;
}

CalcOutcome Calculate(std::string_view data, std::string_view key, int action, int keyLength,
                      int method, KeyMaterial material, std::string_view iv) {
  EngineCipher engine;
  return CalculateThrough(engine, data, key, action, keyLength, method, material, iv);
}

}  // namespace calc
