#include "payments/emv.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "calc/selections.h"
#include "cipher/bytes.h"
#include "cipher/sha1.h"
#include "cipher/tdea.h"
#include "des/bits.h"
#include "des/des.h"
#include "modes/block_modes.h"
#include "payments/key_tools.h"
#include "payments/mac.h"
#include "payments/outcome.h"

namespace payments {
namespace {

constexpr std::size_t kBlock = des::kBlockDigits;
constexpr std::size_t kBlockBytes = cipher::Tdea::kBlockSize;

using cipher::SecretBytes;

bool FitKey(std::string_view key) { return key.size() == 2 * kBlock && IsHexText(key); }

// A result, or the engine's refusal where it gave none (every result here has 8 digits or
// more).
CalcOutcome Done(des::Secret result) {
  if (result.size() < 8) return Refused(Fault::kEngineRefused);
  return Completed(std::move(result));
}

// A checked double-length key as its key object; none should the engine refuse.
std::optional<cipher::Tdea> KeyObject(std::string_view key) {
  const std::optional<SecretBytes> bytes = cipher::BytesOfHex(key);
  if (!bytes) return std::nullopt;
  return cipher::Tdea::FromKey(*bytes);
}

// A key of two blocks: `halves` encrypted (ECB) under `key`, its parity made odd; empty
// should the engine refuse.
des::Secret KeyOf(std::string_view key, SecretBytes halves) {
  const std::optional<cipher::Tdea> tdea = KeyObject(key);
  if (!tdea || !modes::EncryptEcb(*tdea, halves)) return {};
  SetOddParity(halves);
  return cipher::HexOf(halves);
}

// Option B's Y: the SHA-1 of PAN and PSN (as BCD bytes), decimalised to 16 digits.
std::string OptionBDigits(std::string_view panAndPsn) {
  std::string digits(panAndPsn);
  if (digits.size() % 2 != 0) digits.insert(digits.begin(), '0');
  std::vector<std::uint8_t> bytes;
  for (std::size_t i = 0; i < digits.size(); i += 2)
    bytes.push_back(static_cast<std::uint8_t>((digits[i] - '0') * 16 + (digits[i + 1] - '0')));
  return Decimalised(cipher::HexOf(cipher::Sha1(bytes)), kBlock);
}

}  // namespace

CalcOutcome IccMasterKey(std::string_view issuerKey, std::string_view pan, std::string_view psn,
                         IccOption option) {
  if (!FitKey(issuerKey)) return Refused(Fault::kBadEmvKey);
  if (pan.size() < 12 || pan.size() > 19 || !IsDecimal(pan) || psn.size() != 2 || !IsDecimal(psn))
    return Refused(Fault::kBadEmvPan);
  if (option == IccOption::kByLength) option = pan.size() > kBlock ? IccOption::kB : IccOption::kA;
  const std::string both = std::string(pan) + std::string(psn);
  std::string y;
  if (option == IccOption::kB) {
    if (pan.size() <= kBlock) return Refused(Fault::kBadEmvOption);
    y = OptionBDigits(both);
  } else {
    y = both.size() >= kBlock ? both.substr(both.size() - kBlock)
                              : std::string(kBlock - both.size(), '0') + both;
  }
  // Y and its complement, Y xor FF..FF.
  SecretBytes halves = *cipher::BytesOfHex(y);
  for (std::size_t i = 0; i < kBlockBytes; ++i)
    halves.push_back(static_cast<std::uint8_t>(~halves[i]));
  return Done(KeyOf(issuerKey, std::move(halves)));
}

CalcOutcome SessionKey(std::string_view masterKey, std::string_view diversification) {
  if (!FitKey(masterKey)) return Refused(Fault::kBadEmvKey);
  if ((diversification.size() != 4 && diversification.size() != kBlock) ||
      !IsHexText(diversification))
    return Refused(Fault::kBadDiversification);
  // R, the ATC (or the 8-byte value) with zeros, twice: its third byte F0, then 0F.
  SecretBytes r = *cipher::BytesOfHex(diversification);
  r.resize(kBlockBytes, 0x00);
  SecretBytes halves(r);
  halves.insert(halves.end(), r.begin(), r.end());
  halves[2] = 0xF0;
  halves[kBlockBytes + 2] = 0x0F;
  return Done(KeyOf(masterKey, std::move(halves)));
}

CalcOutcome Arqc(std::string_view sessionKey, std::string_view data, int padding) {
  if (!FitKey(sessionKey)) return Refused(Fault::kBadEmvKey);
  if (data.empty()) return Refused(Fault::kEmptyArqcData);  // a cryptogram of nothing
  return Mac(data, sessionKey, kDouble, kMacAlgorithmRetail, padding, kMaxMacDigits);
}

CalcOutcome ArpcMethod1(std::string_view key, std::string_view arqc, std::string_view arc) {
  if (!FitKey(key)) return Refused(Fault::kBadEmvKey);
  if (arqc.size() != kBlock || !IsHexText(arqc)) return Refused(Fault::kBadArqc);
  if (arc.size() != 4 || !IsHexText(arc)) return Refused(Fault::kBadArc);
  // The ARQC xor the ARC, its first two bytes, encrypted.
  std::optional<SecretBytes> block = cipher::BytesOfHex(arqc);
  const std::optional<SecretBytes> code = cipher::BytesOfHex(arc);
  const std::optional<cipher::Tdea> tdea = KeyObject(key);
  if (!block || !code || !tdea) return Refused(Fault::kEngineRefused);
  cipher::XorInto(std::span(*block).first(code->size()), *code);
  if (!modes::EncryptEcb(*tdea, *block)) return Refused(Fault::kEngineRefused);
  return Done(cipher::HexOf(*block));
}

CalcOutcome ArpcMethod2(std::string_view key, std::string_view arqc, std::string_view csu,
                        std::string_view proprietary) {
  if (!FitKey(key)) return Refused(Fault::kBadEmvKey);
  if (arqc.size() != kBlock || !IsHexText(arqc)) return Refused(Fault::kBadArqc);
  if (csu.size() != 8 || !IsHexText(csu) || proprietary.size() > kBlock ||
      proprietary.size() % 2 != 0 || !IsHexText(proprietary))
    return Refused(Fault::kBadCsu);
  CalcOutcome mac = Mac(std::string(arqc) + std::string(csu) + std::string(proprietary), key,
                        kDouble, kMacAlgorithmRetail, 2, 8);
  return mac;
}

}  // namespace payments
