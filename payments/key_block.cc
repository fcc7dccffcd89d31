#include "payments/key_block.h"

#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>

#include "cipher/bytes.h"
#include "cipher/tdea.h"
#include "des/des.h"
#include "modes/block_modes.h"
#include "modes/iso9797.h"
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

// The two keys that a KBPK binds a key block with, by the block's version.
struct BindingKeys {
  std::optional<cipher::Tdea> encryption, mac;
};

// Version A and C: the KBPK xor a byte repeated.
std::optional<cipher::Tdea> Variant(const SecretBytes& kbpk, std::uint8_t byte) {
  SecretBytes key(kbpk);
  for (std::uint8_t& b : key) b ^= byte;
  return cipher::Tdea::FromKey(key);
}

// Version B: the encryption (usage 0000) or MAC (0001) key of NIST SP 800-108's counter
// mode on TDES-CMAC, one block for each 64 bits of the KBPK. Each block's input: the
// counter, the usage, a zero separator, the algorithm (0000 two-key, 0001 three-key TDEA)
// and the length of the key in bits.
std::optional<cipher::Tdea> Derived(const cipher::Tdea& kbpk, bool three, std::uint8_t usage) {
  const std::uint8_t algorithm = three ? 0x01 : 0x00, bits = three ? 0xC0 : 0x80;
  SecretBytes key;
  for (std::uint8_t counter = 1; counter <= (three ? 3 : 2); ++counter) {
    const std::uint8_t input[8] = {counter, 0x00, usage, 0x00, 0x00, algorithm, 0x00, bits};
    const std::optional<SecretBytes> block = modes::Cmac(kbpk, input);
    if (!block) return std::nullopt;
    key.insert(key.end(), block->begin(), block->end());
  }
  return cipher::Tdea::FromKey(key);
}

// The binding keys of a checked KBPK for a block of `version`; either none should the
// engine refuse.
BindingKeys BindingKeysOf(std::string_view kbpkHex, char version) {
  const std::optional<SecretBytes> kbpk = cipher::BytesOfHex(kbpkHex);
  if (!kbpk) return {};
  if (version != 'B') return {Variant(*kbpk, 0x45), Variant(*kbpk, 0x4D)};
  const std::optional<cipher::Tdea> whole = cipher::Tdea::FromKey(*kbpk);
  if (!whole) return {};
  const bool three = kbpk->size() == 3 * cipher::Tdea::kBlockSize;
  return {Derived(*whole, three, 0x00), Derived(*whole, three, 0x01)};
}

// The MAC of version B: the CMAC of the header's characters and the clear key data, whole;
// of A and C: the first 4 bytes of the CBC-MAC of the header's characters and the encrypted
// key data.
std::optional<SecretBytes> BlockMac(const BindingKeys& keys, std::string_view header,
                                    std::span<const std::uint8_t> data) {
  SecretBytes input(CharactersOf(header).begin(), CharactersOf(header).end());
  input.insert(input.end(), data.begin(), data.end());
  if (header[0] == 'B') return modes::Cmac(*keys.mac, input);
  std::optional<SecretBytes> mac = modes::ChainMac(*keys.mac, *keys.mac, input);
  if (mac) mac->resize(4);
  return mac;
}

// The IV of A and C: the header's first 8 characters; of B: the MAC.
std::span<const std::uint8_t> BlockIv(std::string_view header, std::span<const std::uint8_t> mac) {
  return header[0] == 'B' ? mac : CharactersOf(header.substr(0, cipher::Tdea::kBlockSize));
}

std::size_t MacDigits(char version) { return version == 'B' ? 16 : 8; }

}  // namespace

Fault KeyBlockHeaderFault(std::string_view header, std::size_t expected) {
  if (header.empty() || !OneOf(header[0], "ABC")) return Fault::kBlockVersion;
  if (header.size() < kKeyBlockHeader) return Fault::kBlockHeader;
  const std::string_view length = header.substr(1, 4);
  if (!IsDecimal(length)) return Fault::kBlockLength;
  if (expected != 0 && static_cast<std::size_t>(std::stoul(std::string(length))) != expected)
    return Fault::kBlockLength;
  // Usage, algorithm, mode of use, key version, exportability, optional blocks, reserved.
  const bool fields =
      IsAlphanumeric(header[5]) && IsAlphanumeric(header[6]) && OneOf(header[7], "ADEHRST") &&
      OneOf(header[8], "BCDEGNSTVXY") && IsAlphanumeric(header[9]) && IsAlphanumeric(header[10]) &&
      OneOf(header[11], "ENS") && IsDecimal(header.substr(12, 2)) && header.substr(14, 2) == "00";
  if (!fields) return Fault::kBlockHeader;
  // Each optional block: its ID, its whole length (2 hex digits), its data.
  std::size_t at = kKeyBlockHeader;
  for (int count = std::stoi(std::string(header.substr(12, 2))); count > 0; --count) {
    if (header.size() < at + 4 || !IsAlphanumeric(header[at]) || !IsAlphanumeric(header[at + 1]) ||
        !IsHexText(header.substr(at + 2, 2)))
      return Fault::kBlockHeader;
    const std::size_t size =
        static_cast<std::size_t>(std::stoul(std::string(header.substr(at + 2, 2)), nullptr, 16));
    if (size < 4 || at + size > header.size()) return Fault::kBlockHeader;
    for (const char c : header.substr(at + 4, size - 4))
      if (c < 0x20 || c > 0x7E) return Fault::kBlockHeader;
    at += size;
  }
  if (at != header.size() || header.size() % 8 != 0) return Fault::kBlockHeader;
  return Fault::kNone;
}

CalcOutcome WrapKeyBlock(std::string_view kbpk, std::string header, std::string_view key,
                         std::string_view fill) {
  if ((kbpk.size() != 2 * kBlock && kbpk.size() != 3 * kBlock) || !IsHexText(kbpk))
    return Refused(Fault::kBadKbpk);
  if (!IsWholeKey(key) || key.size() > kbpk.size()) return Refused(Fault::kBadWrappedKey);
  if (fill.size() != kKeyBlockFill || !IsHexText(fill)) return Refused(Fault::kBadKeyBlockFill);
  if (header.size() < kKeyBlockHeader) return Refused(Fault::kBlockHeader);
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
  const BindingKeys keys = BindingKeysOf(kbpk, header[0]);
  if (!keys.encryption || !keys.mac) return Refused(Fault::kEngineRefused);
  std::optional<SecretBytes> mac;
  bool done;
  if (header[0] == 'B') {
    mac = BlockMac(keys, header, data);
    done = mac && modes::EncryptCbc(*keys.encryption, BlockIv(header, *mac), data);
  } else {
    done = modes::EncryptCbc(*keys.encryption, BlockIv(header, {}), data);
    if (done) mac = BlockMac(keys, header, data);
  }
  if (!done || !mac) return Refused(Fault::kEngineRefused);
  des::Secret block(header);
  block.append(cipher::HexOf(data)).append(cipher::HexOf(*mac));
  return Completed(std::move(block));
}

CalcOutcome UnwrapKeyBlock(std::string_view kbpk, std::string_view block, std::string* header) {
  if ((kbpk.size() != 2 * kBlock && kbpk.size() != 3 * kBlock) || !IsHexText(kbpk))
    return Refused(Fault::kBadKbpk);
  if (block.empty() || !OneOf(block[0], "ABC")) return Refused(Fault::kBlockVersion);
  if (block.size() < kKeyBlockHeader || !IsDecimal(block.substr(1, 4)) ||
      std::stoul(std::string(block.substr(1, 4))) != block.size())
    return Refused(Fault::kBlockLength);
  // The header's own length: 16 characters, then its optional blocks.
  std::size_t headerSize = kKeyBlockHeader;
  if (IsDecimal(block.substr(12, 2))) {
    for (int count = std::stoi(std::string(block.substr(12, 2))); count > 0; --count) {
      if (block.size() < headerSize + 4 || !IsHexText(block.substr(headerSize + 2, 2)))
        return Refused(Fault::kBlockHeader);
      const std::size_t size =
          std::stoul(std::string(block.substr(headerSize + 2, 2)), nullptr, 16);
      if (size < 4) return Refused(Fault::kBlockHeader);
      headerSize += size;
    }
  }
  const std::size_t macDigits = MacDigits(block[0]);
  if (block.size() < headerSize + macDigits + 2 * kBlock) return Refused(Fault::kBlockLength);
  const std::string head(block.substr(0, headerSize));
  if (const Fault fault = KeyBlockHeaderFault(head, block.size()); fault != Fault::kNone)
    return Refused(fault);
  const std::string_view encrypted =
      block.substr(headerSize, block.size() - headerSize - macDigits);
  const std::string_view macHex = block.substr(block.size() - macDigits);
  if (encrypted.size() % kBlock != 0 || !IsHexText(encrypted) || !IsHexText(macHex))
    return Refused(Fault::kBlockLength);
  std::optional<SecretBytes> data = cipher::BytesOfHex(encrypted);
  const std::optional<SecretBytes> mac = cipher::BytesOfHex(macHex);
  const BindingKeys keys = BindingKeysOf(kbpk, block[0]);
  if (!data || !mac || !keys.encryption || !keys.mac) return Refused(Fault::kEngineRefused);
  std::optional<SecretBytes> expected;
  if (block[0] == 'B') {
    // The MAC is of the clear key data, which its IV brings back.
    if (!modes::DecryptCbc(*keys.encryption, BlockIv(head, *mac), *data))
      return Refused(Fault::kEngineRefused);
    expected = BlockMac(keys, head, *data);
  } else {
    expected = BlockMac(keys, head, *data);
    if (expected == mac && !modes::DecryptCbc(*keys.encryption, BlockIv(head, {}), *data))
      return Refused(Fault::kEngineRefused);
  }
  if (!expected) return Refused(Fault::kEngineRefused);
  if (expected != mac) return Refused(Fault::kBlockMac);
  const std::size_t bits = std::size_t{(*data)[0]} << 8 | (*data)[1];
  const std::size_t bytes = bits / 8;
  if (bits % 64 != 0 || (bytes != 8 && bytes != 16 && bytes != 24) || 2 + bytes > data->size())
    return Refused(Fault::kBlockKeyLength);
  if (header != nullptr) *header = head;
  return Completed(cipher::HexOf(std::span(*data).subspan(2, bytes)));
}

}  // namespace payments
