#include "payments/key_block.h"

#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>

#include "cipher/aes.h"
#include "cipher/bytes.h"
#include "cipher/tdea.h"
#include "des/des.h"
#include "modes/block_modes.h"
#include "modes/iso9797.h"
#include "payments/aes_tools.h"
#include "payments/key_tools.h"
#include "payments/outcome.h"

namespace payments {
namespace {

constexpr std::size_t kBlock = des::kBlockDigits;

using cipher::SecretBytes;

bool IsAlphanumeric(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool OneOf(char c, std::string_view allowed) { return allowed.find(c) != std::string_view::npos; }

// A text's characters as bytes: the header enters the MAC, and the IV, as its characters.
std::span<const std::uint8_t> CharactersOf(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// The two keys that a KBPK binds a key block with, by the block's version: TDEA keys for
// A, B and C, AES keys for D.
struct BindingKeys {
  std::optional<cipher::Tdea> tdeaEncryption, tdeaMac;
  std::optional<cipher::Aes> aesEncryption, aesMac;

  const cipher::BlockCipher* Encryption() const {
    return tdeaEncryption  ? static_cast<const cipher::BlockCipher*>(&*tdeaEncryption)
           : aesEncryption ? &*aesEncryption
                           : nullptr;
  }
  const cipher::BlockCipher* Mac() const {
    return tdeaMac  ? static_cast<const cipher::BlockCipher*>(&*tdeaMac)
           : aesMac ? &*aesMac
                    : nullptr;
  }
};

// Versions B and D bind by derived keys, the MAC over the clear key data and the IV of the
// encryption; A and C by variants of the KBPK.
bool Derives(char version) { return version == 'B' || version == 'D'; }

// The cipher's block in bytes: 16 for version D (AES), else 8.
std::size_t BlockBytes(char version) { return version == 'D' ? 16 : 8; }

// Version A and C: the KBPK xor a byte repeated.
std::optional<cipher::Tdea> Variant(const SecretBytes& kbpk, std::uint8_t byte) {
  SecretBytes key(kbpk);
  for (std::uint8_t& b : key) b ^= byte;
  return cipher::Tdea::FromKey(key);
}

// Versions B and D: the encryption (usage 0000) or MAC (0001) key of NIST SP 800-108's
// counter mode on the KBPK's CMAC (TDES-CMAC for B, AES-CMAC for D), as long as the KBPK.
// Each block's input: the counter, the usage, a zero separator, the algorithm (0000 two-key
// and 0001 three-key TDEA; 0002, 0003, 0004 AES-128, -192, -256) and the key's length in
// bits.
std::optional<SecretBytes> DerivedKey(const cipher::BlockCipher& kbpk, std::size_t size,
                                      std::uint8_t algorithm, std::uint8_t usage) {
  const std::size_t bits = 8 * size;
  SecretBytes key;
  for (std::uint8_t counter = 1; key.size() < size; ++counter) {
    const std::uint8_t input[8] = {counter,
                                   0x00,
                                   usage,
                                   0x00,
                                   0x00,
                                   algorithm,
                                   static_cast<std::uint8_t>(bits >> 8),
                                   static_cast<std::uint8_t>(bits & 0xFF)};
    const std::optional<SecretBytes> block = modes::Cmac(kbpk, input);
    if (!block) return std::nullopt;
    key.insert(key.end(), block->begin(), block->end());
  }
  key.resize(size);
  return key;
}

// The derived key as the cipher of its version: TDEA for B, AES for D.
template <class Cipher>
std::optional<Cipher> Derived(const cipher::BlockCipher& kbpk, std::size_t size,
                              std::uint8_t algorithm, std::uint8_t usage) {
  const std::optional<SecretBytes> key = DerivedKey(kbpk, size, algorithm, usage);
  if (!key) return std::nullopt;
  return Cipher::FromKey(*key);
}

// The binding keys of a checked KBPK for a block of `version`; either none should the
// engine refuse.
BindingKeys BindingKeysOf(std::string_view kbpkHex, char version) {
  const std::optional<SecretBytes> kbpk = cipher::BytesOfHex(kbpkHex);
  if (!kbpk) return {};
  const std::size_t size = kbpk->size();
  if (version == 'D') {
    const std::optional<cipher::Aes> whole = cipher::Aes::FromKey(*kbpk);
    if (!whole) return {};
    const auto algorithm = static_cast<std::uint8_t>(size / 8);  // 2, 3, 4
    return {std::nullopt, std::nullopt, Derived<cipher::Aes>(*whole, size, algorithm, 0x00),
            Derived<cipher::Aes>(*whole, size, algorithm, 0x01)};
  }
  if (version != 'B')
    return {Variant(*kbpk, 0x45), Variant(*kbpk, 0x4D), std::nullopt, std::nullopt};
  const std::optional<cipher::Tdea> whole = cipher::Tdea::FromKey(*kbpk);
  if (!whole) return {};
  const std::uint8_t algorithm = size == 3 * cipher::Tdea::kBlockSize ? 0x01 : 0x00;
  return {Derived<cipher::Tdea>(*whole, size, algorithm, 0x00),
          Derived<cipher::Tdea>(*whole, size, algorithm, 0x01), std::nullopt, std::nullopt};
}

// The MAC of versions B and D: the CMAC of the header's characters and the clear key data,
// whole (8 bytes, or 16 for D); of A and C: the first 4 bytes of the CBC-MAC of the header's
// characters and the encrypted key data.
std::optional<SecretBytes> BlockMac(const BindingKeys& keys, std::string_view header,
                                    std::span<const std::uint8_t> data) {
  SecretBytes input(CharactersOf(header).begin(), CharactersOf(header).end());
  input.insert(input.end(), data.begin(), data.end());
  if (Derives(header[0])) return modes::Cmac(*keys.Mac(), input);
  std::optional<SecretBytes> mac = modes::ChainMac(*keys.Mac(), *keys.Mac(), input);
  if (mac) mac->resize(4);
  return mac;
}

// The IV of A and C: the header's first 8 characters; of B and D: the MAC.
std::span<const std::uint8_t> BlockIv(std::string_view header, std::span<const std::uint8_t> mac) {
  return Derives(header[0]) ? mac : CharactersOf(header.substr(0, cipher::Tdea::kBlockSize));
}

std::size_t MacDigits(char version) { return version == 'D' ? 32 : version == 'B' ? 16 : 8; }

// A KBPK of its version's sizes: 32 or 48 hex digits (TDEA) for A, B and C; 32, 48 or 64
// (AES) for D.
bool FitKbpk(std::string_view kbpk, char version) {
  const bool sized =
      kbpk.size() == 32 || kbpk.size() == 48 || (version == 'D' && kbpk.size() == 64);
  return sized && IsHexText(kbpk);
}

// A key's length as its algorithm has it: D (DES) 16 hex digits, T (TDEA) 32 or 48, A (AES)
// 32, 48 or 64.
bool FitsAlgorithm(char algorithm, std::size_t digits) {
  switch (algorithm) {
    case 'D':
      return digits == 16;
    case 'T':
      return digits == 32 || digits == 48;
    case 'A':
      return digits == 32 || digits == 48 || digits == 64;
    default:
      return false;
  }
}

// TR-31:2018's key usages for a DES or triple-DES key, each with the modes of use that go
// with it: derivation keys derive (X) or are not restricted (N); encryption keys encrypt,
// decrypt or both; MAC, card and PIN verification keys compute, generate or verify.
struct UsageModes {
  std::string_view usage, modes;
};
constexpr UsageModes kUsageModes[] = {
    {"B0", "XN"},  {"B1", "XN"},  {"B2", "XN"},  {"C0", "CGV"}, {"D0", "BDE"}, {"D2", "BDE"},
    {"E0", "XN"},  {"E1", "XN"},  {"E2", "XN"},  {"E3", "XN"},  {"E4", "XN"},  {"E5", "XN"},
    {"E6", "XN"},  {"I0", "N"},   {"K0", "BDE"}, {"K1", "BDE"}, {"K2", "BDE"}, {"K3", "BDE"},
    {"M0", "CGV"}, {"M1", "CGV"}, {"M2", "CGV"}, {"M3", "CGV"}, {"M4", "CGV"}, {"M5", "CGV"},
    {"M6", "CGV"}, {"M7", "CGV"}, {"M8", "CGV"}, {"P0", "BDE"}, {"V0", "CGV"}, {"V1", "CGV"},
    {"V2", "CGV"}, {"V3", "CGV"}, {"V4", "CGV"},
};

// Every mode of use, which a proprietary usage may have.
constexpr std::string_view kAnyMode = "BCDEGNSVXY";

// The modes of use of a usage; any mode for a proprietary usage (a digit first, and a
// capital letter or digit after it); none for a usage that is neither.
std::optional<std::string_view> ModesOfUsage(std::string_view usage) {
  for (const UsageModes& known : kUsageModes)
    if (known.usage == usage) return known.modes;
  if (usage.size() == 2 && usage[0] >= '0' && usage[0] <= '9' &&
      ((usage[1] >= '0' && usage[1] <= '9') || (usage[1] >= 'A' && usage[1] <= 'Z')))
    return kAnyMode;
  return std::nullopt;
}

// The data of the optional block `id` of a checked header; none when it has none.
std::optional<std::string_view> OptionalBlock(std::string_view header, std::string_view id) {
  std::size_t at = kKeyBlockHeader;
  for (int count = std::stoi(std::string(header.substr(12, 2))); count > 0; --count) {
    const std::size_t size =
        static_cast<std::size_t>(std::stoul(std::string(header.substr(at + 2, 2)), nullptr, 16));
    if (header.substr(at, 2) == id) return header.substr(at + 4, size - 4);
    at += size;
  }
  return std::nullopt;
}

// An optional block of `id` and `data`: the ID, its whole length as 2 hex digits, the data.
std::string Block(std::string_view id, std::string_view data) {
  char length[3];
  std::snprintf(length, sizeof length, "%02zX", data.size() + 4);
  return std::string(id) + length + std::string(data);
}

// The key check value of KC and KP: the legacy one (algorithm 00, the start of a block of
// zeros encrypted), or the CMAC one (01, the start of the CMAC of a block of zeros), as hex;
// of an AES key with `aes`.
des::Secret CheckValueOf(std::string_view key, char algorithm, std::size_t digits, bool aes) {
  if (aes) {
    CalcOutcome kcv = AesCheckValue(key, digits, algorithm == '0');
    return kcv.bCompleted ? std::move(kcv.strResult) : des::Secret();
  }
  if (algorithm == '0') {
    CalcOutcome kcv = KeyCheckValue(key, *KeyLengthFor(key.size()), digits);
    return kcv.bCompleted ? std::move(kcv.strResult) : des::Secret();
  }
  const std::optional<SecretBytes> bytes = cipher::BytesOfHex(key);
  const std::optional<cipher::Tdea> tdea = cipher::Tdea::FromKey(*bytes);
  const std::uint8_t zeros[cipher::Tdea::kBlockSize] = {};
  const std::optional<SecretBytes> mac = tdea ? modes::Cmac(*tdea, zeros) : std::nullopt;
  return mac ? cipher::HexOf(*mac).substr(0, digits) : des::Secret();
}

// True unless the check value block `id` of the header is there and disagrees with `key`:
// its algorithm (00 or 01) and 2 to 5 bytes of check value.
bool CheckValueFits(std::string_view header, std::string_view id, std::string_view key, bool aes) {
  const std::optional<std::string_view> data = OptionalBlock(header, id);
  if (!data) return true;
  if (data->size() < 2 + 4 || data->size() > 2 + 10 || data->size() % 2 != 0 ||
      (data->substr(0, 2) != "00" && data->substr(0, 2) != "01") || !IsHexText(data->substr(2)))
    return false;
  return CheckValueOf(key, (*data)[1], data->size() - 2, aes).view() == data->substr(2);
}

}  // namespace

Fault KeyBlockHeaderFault(std::string_view header, std::size_t expected) {
  if (header.empty() || !OneOf(header[0], "ABCD")) return Fault::kBlockVersion;
  if (header.size() < kKeyBlockHeader) return Fault::kBlockHeader;
  const std::string_view length = header.substr(1, 4);
  if (!IsDecimal(length)) return Fault::kBlockLength;
  if (expected != 0 && static_cast<std::size_t>(std::stoul(std::string(length))) != expected)
    return Fault::kBlockLength;
  // Each field by its name: usage, algorithm, mode of use, key version, exportability, then
  // the optional blocks' count and the reserved field.
  const std::string_view usage = header.substr(5, 2);
  const std::optional<std::string_view> modes = ModesOfUsage(usage);
  if (!modes) return Fault::kBlockUsage;
  if (!OneOf(header[7], header[0] == 'D' ? "ATD" : "TD")) return Fault::kBlockAlgorithm;
  if (!OneOf(header[8], *modes)) return Fault::kBlockModeOfUse;
  if (!IsAlphanumeric(header[9]) || !IsAlphanumeric(header[10])) return Fault::kBlockKeyVersion;
  if (!OneOf(header[11], "ENS")) return Fault::kBlockExportability;
  if (!IsDecimal(header.substr(12, 2)) || header.substr(14, 2) != "00")
    return Fault::kBlockOptionalBlocks;
  // Each optional block: its ID, its whole length (2 hex digits), its data.
  std::size_t at = kKeyBlockHeader;
  for (int count = std::stoi(std::string(header.substr(12, 2))); count > 0; --count) {
    if (header.size() < at + 4 || !IsAlphanumeric(header[at]) || !IsAlphanumeric(header[at + 1]) ||
        !IsHexText(header.substr(at + 2, 2)))
      return Fault::kBlockOptionalBlocks;
    const std::size_t size =
        static_cast<std::size_t>(std::stoul(std::string(header.substr(at + 2, 2)), nullptr, 16));
    if (size < 4 || at + size > header.size()) return Fault::kBlockOptionalBlocks;
    for (const char c : header.substr(at + 4, size - 4))
      if (c < 0x20 || c > 0x7E) return Fault::kBlockOptionalBlocks;
    at += size;
  }
  if (at != header.size() || header.size() % BlockBytes(header[0]) != 0)
    return Fault::kBlockOptionalBlocks;
  return Fault::kNone;
}

std::optional<char> DefaultModeOfUse(std::string_view usage) {
  const std::optional<std::string_view> modes = ModesOfUsage(usage);
  if (!modes) return std::nullopt;
  return *modes == kAnyMode ? 'B' : modes->front();
}

std::size_t KeyBlockFillDigits(std::string_view kbpk, std::string_view key, bool hideLength,
                               char version) {
  // The key data (its length, the key, hidden or not, then fill) to a whole block, and the
  // fill of ASC X9's examples for A, B and C: 6 bytes at the least.
  const std::size_t hidden = hideLength && kbpk.size() > key.size() ? kbpk.size() - key.size() : 0;
  const std::size_t block = 2 * BlockBytes(version), used = 4 + key.size() + hidden;
  return hidden + (block - used % block) % block;
}

CalcOutcome WrapKeyBlock(std::string_view kbpk, std::string header, std::string_view key,
                         std::string_view fill, const KeyBlockExtras& extras) {
  const char version = header.empty() ? 'B' : header[0];
  if (!FitKbpk(kbpk, version)) return Refused(Fault::kBadKbpk);
  if ((key.size() != 16 && key.size() != 32 && key.size() != 48 && key.size() != 64) ||
      !IsHexText(key) || key.size() > kbpk.size())
    return Refused(Fault::kBadWrappedKey);
  if (fill.size() != KeyBlockFillDigits(kbpk, key, extras.hideLength, version) || !IsHexText(fill))
    return Refused(Fault::kBadKeyBlockFill);
  if (header.size() < kKeyBlockHeader) return Refused(Fault::kBlockHeader);
  if (const Fault fault = KeyBlockHeaderFault(header); fault != Fault::kNone) return Refused(fault);
  if (!FitsAlgorithm(header[7], key.size())) return Refused(Fault::kBlockKeyAlgorithm);
  const bool aesKey = header[7] == 'A', aesKbpk = version == 'D';
  // The optional blocks asked for after the header's own: the key set, the check values of
  // the key and of the KBPK, then a padding block to a whole block of the header.
  std::string blocks;
  int count = std::stoi(header.substr(12, 2));
  if (!extras.keySet.empty()) {
    if (!IsHexText(extras.keySet) || extras.keySet.size() > 32)
      return Refused(Fault::kBlockOptionalBlocks);
    blocks += Block("KS", extras.keySet);
    ++count;
  }
  if (extras.checkValues) {
    // The legacy check value of a TDEA key, the CMAC one (5 bytes) of an AES key.
    blocks += Block("KC", aesKey ? "01" + std::string(CheckValueOf(key, '1', 10, true).view())
                                 : "00" + std::string(CheckValueOf(key, '0', 6, false).view()));
    blocks += Block("KP", aesKbpk ? "01" + std::string(CheckValueOf(kbpk, '1', 10, true).view())
                                  : "00" + std::string(CheckValueOf(kbpk, '0', 6, false).view()));
    count += 2;
  }
  if (!blocks.empty()) {
    const std::size_t whole = BlockBytes(version), over = (header.size() + blocks.size()) % whole;
    if (over != 0) {
      // The padding block's own 4 characters and its data, to the next whole block.
      const std::size_t pad = whole - over >= 4 ? whole - over : 2 * whole - over;
      blocks += Block("PB", std::string(pad - 4, '0'));
      ++count;
    }
    if (count > 99) return Refused(Fault::kBlockOptionalBlocks);
    const char counted[2] = {static_cast<char>('0' + count / 10),
                             static_cast<char>('0' + count % 10)};
    header.replace(12, 2, counted, 2);
    header += blocks;
  }
  const std::size_t total = header.size() + 4 + key.size() + fill.size() + MacDigits(header[0]);
  char length[5];
  std::snprintf(length, sizeof length, "%04zu", total);
  header.replace(1, 4, length);
  if (const Fault fault = KeyBlockHeaderFault(header, total); fault != Fault::kNone)
    return Refused(fault);
  // The key data: the key's length in bits (two bytes), the key, the fill.
  const std::optional<SecretBytes> keyBytes = cipher::BytesOfHex(key),
                                   fillBytes = cipher::BytesOfHex(fill);
  const std::size_t bits = key.size() * 4;
  SecretBytes data{static_cast<std::uint8_t>(bits >> 8), static_cast<std::uint8_t>(bits & 0xFF)};
  data.insert(data.end(), keyBytes->begin(), keyBytes->end());
  data.insert(data.end(), fillBytes->begin(), fillBytes->end());
  const BindingKeys keys = BindingKeysOf(kbpk, version);
  if (!keys.Encryption() || !keys.Mac()) return Refused(Fault::kEngineRefused);
  std::optional<SecretBytes> mac;
  bool done;
  if (Derives(version)) {
    mac = BlockMac(keys, header, data);
    done = mac && modes::EncryptCbc(*keys.Encryption(), BlockIv(header, *mac), data);
  } else {
    done = modes::EncryptCbc(*keys.Encryption(), BlockIv(header, {}), data);
    if (done) mac = BlockMac(keys, header, data);
  }
  if (!done || !mac) return Refused(Fault::kEngineRefused);
  des::Secret block(header);
  block.append(cipher::HexOf(data)).append(cipher::HexOf(*mac));
  return Completed(std::move(block));
}

CalcOutcome UnwrapKeyBlock(std::string_view kbpk, std::string_view block, std::string* header) {
  if (!FitKbpk(kbpk, block.empty() ? 'B' : block[0])) return Refused(Fault::kBadKbpk);
  if (block.empty() || !OneOf(block[0], "ABCD")) return Refused(Fault::kBlockVersion);
  if (block.size() < kKeyBlockHeader || !IsDecimal(block.substr(1, 4)) ||
      std::stoul(std::string(block.substr(1, 4))) != block.size())
    return Refused(Fault::kBlockLength);
  // The header's own length: 16 characters, then its optional blocks.
  std::size_t headerSize = kKeyBlockHeader;
  if (IsDecimal(block.substr(12, 2))) {
    for (int count = std::stoi(std::string(block.substr(12, 2))); count > 0; --count) {
      if (block.size() < headerSize + 4 || !IsHexText(block.substr(headerSize + 2, 2)))
        return Refused(Fault::kBlockOptionalBlocks);
      const std::size_t size =
          std::stoul(std::string(block.substr(headerSize + 2, 2)), nullptr, 16);
      if (size < 4) return Refused(Fault::kBlockOptionalBlocks);
      headerSize += size;
    }
  }
  const std::size_t macDigits = MacDigits(block[0]);
  // A block too short for its data: its optional blocks' count or lengths are at fault
  // where it has them, else its length.
  if (block.size() < headerSize + macDigits + 2 * kBlock)
    return Refused(headerSize > kKeyBlockHeader ? Fault::kBlockOptionalBlocks
                                                : Fault::kBlockLength);
  const std::string head(block.substr(0, headerSize));
  if (const Fault fault = KeyBlockHeaderFault(head, block.size()); fault != Fault::kNone)
    return Refused(fault);
  const std::string_view encrypted =
      block.substr(headerSize, block.size() - headerSize - macDigits);
  const std::string_view macHex = block.substr(block.size() - macDigits);
  if (encrypted.size() % (2 * BlockBytes(block[0])) != 0) return Refused(Fault::kBlockLength);
  if (!IsHexText(encrypted) || !IsHexText(macHex)) return Refused(Fault::kBlockPayload);
  std::optional<SecretBytes> data = cipher::BytesOfHex(encrypted);
  const std::optional<SecretBytes> mac = cipher::BytesOfHex(macHex);
  const BindingKeys keys = BindingKeysOf(kbpk, block[0]);
  if (!data || !mac || !keys.Encryption() || !keys.Mac()) return Refused(Fault::kEngineRefused);
  std::optional<SecretBytes> expected;
  if (Derives(block[0])) {
    // The MAC is of the clear key data, which its IV brings back.
    if (!modes::DecryptCbc(*keys.Encryption(), BlockIv(head, *mac), *data))
      return Refused(Fault::kEngineRefused);
    expected = BlockMac(keys, head, *data);
  } else {
    expected = BlockMac(keys, head, *data);
    if (expected == mac && !modes::DecryptCbc(*keys.Encryption(), BlockIv(head, {}), *data))
      return Refused(Fault::kEngineRefused);
  }
  if (!expected) return Refused(Fault::kEngineRefused);
  if (expected != mac) return Refused(Fault::kBlockMac);
  const std::size_t bits = std::size_t{(*data)[0]} << 8 | (*data)[1];
  const std::size_t bytes = bits / 8;
  if (bits % 64 != 0 || bytes < 8 || bytes > 32 || 2 + bytes > data->size())
    return Refused(Fault::kBlockKeyLength);
  des::Secret key = cipher::HexOf(std::span(*data).subspan(2, bytes));
  if (!FitsAlgorithm(head[7], key.size())) return Refused(Fault::kBlockKeyAlgorithm);
  // The check values that the block carries, of its key and of the KBPK.
  if (!CheckValueFits(head, "KC", key, head[7] == 'A') ||
      !CheckValueFits(head, "KP", kbpk, block[0] == 'D'))
    return Refused(Fault::kBlockCheckValue);
  if (header != nullptr) *header = head;
  return Completed(std::move(key));
}

}  // namespace payments
