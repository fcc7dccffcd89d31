#include "calc/calculate.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "cipher/bytes.h"
#include "cipher/tdea.h"
#include "des/bits.h"
#include "des/des.h"
#include "des/wipe.h"
#include "modes/block_modes.h"

namespace calc {
namespace {

constexpr std::size_t kGroup = des::kBlockDigits;  // 16 hex digits: one block, one key
constexpr std::size_t kMaxKeyDigits = 3 * kGroup;

// A whole, non-zero number of 16-digit groups of 0-9 and A-F only.
bool IsWholeGroups(std::string_view text) {
  return !text.empty() && text.size() % kGroup == 0 && des::HexPrefixLength(text) == text.size();
}

// Writes the key text as used for a checked key text K of 16, 32 or 48 digits to `used`,
// with the warning that goes with dropping some of it:
//   length  Single          Double                  Triple
//   16      K1              K1 K1 K1                K1 K1 K1
//   32      K1 (16 warn)    K1 K2 K1                K1 K2 K1
//   48      K1 (16 warn)    K1 K2 K1 (32 warn)      K1 K2 K3
void ExpandKey(std::string_view key, KeyLength keyLength, std::span<char, kKeyHexText> used,
               std::vector<CalcMessage>& messages) {
  const std::string_view k1 = key.substr(0, kGroup);
  const std::string_view k2 = key.size() >= 2 * kGroup ? key.substr(kGroup, kGroup) : k1;
  const std::string_view k3 =
      key.size() == 3 * kGroup && keyLength == kTriple ? key.substr(2 * kGroup, kGroup) : k1;
  if (keyLength == kSingle) {
    if (key.size() > kGroup) messages.push_back(MessageOf(Fault::kOnly16));
    k1.copy(used.data(), kGroup);
    used[kGroup] = '\0';
    return;
  }
  if (keyLength == kDouble && key.size() == 3 * kGroup) {
    messages.push_back(MessageOf(Fault::kOnly32));
  }
  k1.copy(used.data(), kGroup);
  k2.copy(used.data() + kGroup, kGroup);
  k3.copy(used.data() + 2 * kGroup, kGroup);
  used[3 * kGroup] = '\0';
}

// Writes the key text as used, its bits and the prepared key; false when the engine
// refuses the key.
bool PrepareKey(std::string_view key, KeyLength keyLength, KeyMaterial material,
                std::vector<CalcMessage>& messages) {
  ExpandKey(key, keyLength, material.keyHex, messages);
  des::HexToBits(material.keyHex.data(), material.keyBits);
  if (keyLength == kSingle) {
    return des::PermutedChoice1(material.keyBits.data(),
                                material.preparedKey.first<des::kPreparedKeyText>());
  }
  return des::PrepareTripleKey(material.keyBits.data(), material.preparedKey);
}

CalcOutcome RefusedData() {
  CalcOutcome refused;
  refused.messages.push_back(MessageOf(Fault::kBadData));
  return refused;
}

}  // namespace

bool CipherBlocks(const cipher::BlockCipher& cipher, std::string_view data, Action action,
                  Method method, std::string_view iv, des::Secret& result) {
  const std::size_t size = cipher.BlockSize();
  const bool cbc = method == kCbc, encrypt = action == kEncrypt;
  // The data a few blocks at a time, in storage on the stack that is erased after; each
  // chunk chained to the last input (decrypting) or output (encrypting) block of the one
  // before it, which is what CBC chains the next block to, however the data is cut.
  constexpr std::size_t kChunk = 8 * cipher::kMaxBlockSize;
  if (size == 0 || size > cipher::kMaxBlockSize || data.size() % (2 * size) != 0) return false;
  const std::size_t chunkBytes = kChunk / size * size;
  std::uint8_t chunk[kChunk], chain[cipher::kMaxBlockSize], last[cipher::kMaxBlockSize];
  std::size_t chained = 0;  // the chain's bytes: none for the IV of zeros
  if (cbc && !iv.empty()) {
    if (!cipher::ReadHex(iv, std::span(chain, size))) return false;
    chained = size;
  }
  des::Secret text(data.size(), '0');
  bool done = true;
  for (std::size_t at = 0; done && at < data.size(); at += 2 * chunkBytes) {
    const std::string_view hex = data.substr(at, 2 * chunkBytes);
    const std::span<std::uint8_t> blocks(chunk, hex.size() / 2);
    done = cipher::ReadHex(hex, blocks);
    if (!done) break;
    const std::span<const std::uint8_t> before(chain, chained);
    if (!cbc) {
      done = encrypt ? modes::EncryptEcb(cipher, blocks) : modes::DecryptEcb(cipher, blocks);
    } else if (encrypt) {
      done = modes::EncryptCbc(cipher, before, blocks);
      std::copy(blocks.end() - size, blocks.end(), chain);
    } else {
      std::copy(blocks.end() - size, blocks.end(), last);
      done = modes::DecryptCbc(cipher, before, blocks);
      std::copy(last, last + size, chain);
    }
    chained = size;
    cipher::WriteHex(blocks, std::span(text.data() + at, hex.size()));
  }
  des::WipeObject(chunk);
  des::WipeObject(chain);
  des::WipeObject(last);
  if (done) result = std::move(text);
  return done;
}

CalcOutcome PrepareCalculationKey(std::string_view key, KeyLength keyLength, Method method,
                                  KeyMaterial material, std::string_view iv) {
  CalcOutcome outcome;
  auto stop = [&outcome](CalcMessage message) {
    outcome.messages.push_back(std::move(message));
    return std::move(outcome);
  };
  if (!IsWholeGroups(key) || key.size() > kMaxKeyDigits) return stop(MessageOf(Fault::kBadKey));
  if (keyLength < kSingle || keyLength > kTriple) return stop(MessageOf(Fault::kBadKeyLength));
  if (method != kEcb && method != kCbc) return stop(MessageOf(Fault::kBadMethod));
  if (method == kCbc && !iv.empty() && (iv.size() != kGroup || !IsWholeGroups(iv)))
    return stop(MessageOf(Fault::kBadIv));
  if (!PrepareKey(key, keyLength, material, outcome.messages))
    return stop(MessageOf(Fault::kEngineRefused));
  outcome.bCompleted = true;
  return outcome;
}

CalculationBatch::CalculationBatch(std::string_view key, Action action, KeyLength keyLength,
                                   Method method, KeyMaterial material, std::string_view iv,
                                   const cipher::BlockCipher* through)
    : through_(through), action_(action), method_(method), iv_(method == kCbc ? iv : "") {
  CalcOutcome prepared = PrepareCalculationKey(key, keyLength, method, material, iv);
  messages_ = std::move(prepared.messages);
  if (!prepared.bCompleted) return;
  // An unknown action stops each calculation after the key's notices, with no key to make.
  if (through_ == nullptr && (action == kEncrypt || action == kDecrypt) &&
      !cipher::Tdea::MakeIn(key_, material.preparedKey.data(), KeyCountOf(keyLength))) {
    messages_.push_back(MessageOf(Fault::kEngineRefused));
    return;
  }
  ready_ = true;
}

CalcOutcome CalculationBatch::Run(std::string_view data) const {
  if (!IsWholeGroups(data)) return RefusedData();
  CalcOutcome outcome;
  outcome.messages = messages_;
  if (!ready_) return outcome;
  if (action_ != kEncrypt && action_ != kDecrypt) {
    outcome.messages.push_back(MessageOf(Fault::kBadAction));
    return outcome;
  }
  if (!CipherBlocks(through_ ? *through_ : *key_, data, action_, method_, iv_, outcome.strResult)) {
    outcome.messages.push_back(MessageOf(Fault::kEngineRefused));
    return outcome;
  }
  outcome.bCompleted = true;
  return outcome;
}

CalcOutcome CalculateThrough(const cipher::BlockCipher& cipher, std::string_view data,
                             std::string_view key, Action action, KeyLength keyLength,
                             Method method, KeyMaterial material, std::string_view iv) {
  if (!IsWholeGroups(data)) return RefusedData();
  return CalculationBatch(key, action, keyLength, method, material, iv, &cipher).Run(data);
}

CalcOutcome Calculate(std::string_view data, std::string_view key, Action action,
                      KeyLength keyLength, Method method, KeyMaterial material,
                      std::string_view iv) {
  // The Data text first: a command that fails it leaves the key material as it was.
  if (!IsWholeGroups(data)) return RefusedData();
  return CalculationBatch(key, action, keyLength, method, material, iv).Run(data);
}

}  // namespace calc
