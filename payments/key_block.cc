#include "payments/key_block.h"

#include <algorithm>
#include <cstdio>

#include "calc/selections.h"
#include "des/bits.h"
#include "des/des.h"
#include "payments/key_tools.h"
#include "payments/mac.h"
#include "payments/outcome.h"

namespace payments {
namespace {

constexpr std::size_t kBlock = des::kBlockDigits;

bool IsAlphanumeric(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool OneOf(char c, std::string_view allowed) { return allowed.find(c) != std::string_view::npos; }

// Text as the hex of its bytes: the header enters the MAC and the IV as its characters.
std::string HexOfText(std::string_view text) {
  std::string hex;
  for (const unsigned char c : text) {
    hex += des::kHexDigits[c >> 4];
    hex += des::kHexDigits[c & 15];
  }
  return hex;
}

// The key-length selection of a checked double- or triple-length key.
KeyLength LengthOf(std::string_view key) { return *KeyLengthFor(key.size()); }

des::Secret Chain(std::string_view data, std::string_view key, Action action, std::string_view iv) {
  return Ciphered(data, key, action, kCbc, iv);
}

// Version A and C: the KBPK xor a byte repeated.
des::Secret Variant(std::string_view kbpk, std::string_view byte) {
  std::string mask;
  while (mask.size() < kbpk.size()) mask += byte;
  return XorSecret(kbpk, mask);
}

// Version B: the encryption (0000) or MAC (0001) key of NIST SP 800-108's counter mode on
// TDES-CMAC, one block for each 64 bits of the KBPK.
des::Secret Derived(std::string_view kbpk, std::string_view usage) {
  const bool three = kbpk.size() == 3 * kBlock;
  des::Secret key;
  for (int counter = 1; counter <= (three ? 3 : 2); ++counter) {
    char input[17];
    std::snprintf(input, sizeof input, "%02X%s00%s%s", counter, std::string(usage).c_str(),
                  three ? "0001" : "0000", three ? "00C0" : "0080");
    key += Cmac(input, kbpk, LengthOf(kbpk), kMaxMacDigits).strResult;
  }
  return key;
}

// The key data: its length in bits (4 digits), the key, the fill.
des::Secret KeyData(std::string_view key, std::string_view fill) {
  char bits[5];
  std::snprintf(bits, sizeof bits, "%04zX", key.size() * 4);
  des::Secret data;
  data.reserve(4 + key.size() + fill.size());
  data.append(bits).append(key).append(fill);
  return data;
}

// The MAC's input: the header's characters as hex, then the data (in version B the key
// data itself).
des::Secret MacInput(std::string_view header, std::string_view data) {
  des::Secret input(HexOfText(header));
  input.append(data);
  return input;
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
  const des::Secret data = KeyData(key, fill);
  const std::size_t total = header.size() + data.size() + MacDigits(header[0]);
  char length[5];
  std::snprintf(length, sizeof length, "%04zu", total);
  header.replace(1, 4, length);
  if (const Fault fault = KeyBlockHeaderFault(header, total); fault != Fault::kNone)
    return Refused(fault);
  des::Secret encrypted, mac;
  if (header[0] == 'B') {
    const des::Secret macKey = Derived(kbpk, "0001");
    mac =
        std::move(Cmac(MacInput(header, data), macKey, LengthOf(macKey), kMaxMacDigits).strResult);
    encrypted = Chain(data, Derived(kbpk, "0000"), kEncrypt, mac);
  } else {
    encrypted = Chain(data, Variant(kbpk, "45"), kEncrypt, HexOfText(header.substr(0, 8)));
    const des::Secret macKey = Variant(kbpk, "4D");
    mac =
        std::move(Mac(MacInput(header, encrypted), macKey, LengthOf(macKey), kMacAlgorithmCbc, 1, 8)
                      .strResult);
  }
  if (encrypted.size() != data.size() || mac.size() != MacDigits(header[0]))
    return Refused(Fault::kEngineRefused);
  return Completed(header + std::string(encrypted.view()) + std::string(mac.view()));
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
  const std::string_view mac = block.substr(block.size() - macDigits);
  if (encrypted.size() % kBlock != 0 || !IsHexText(encrypted) || !IsHexText(mac))
    return Refused(Fault::kBlockLength);
  des::Secret data;
  bool macFits;
  if (block[0] == 'B') {
    data = Chain(encrypted, Derived(kbpk, "0000"), kDecrypt, mac);
    const des::Secret macKey = Derived(kbpk, "0001");
    macFits = Cmac(MacInput(head, data), macKey, LengthOf(macKey), kMaxMacDigits).strResult == mac;
  } else {
    const des::Secret macKey = Variant(kbpk, "4D");
    macFits = Mac(MacInput(head, encrypted), macKey, LengthOf(macKey), kMacAlgorithmCbc, 1, 8)
                  .strResult == mac;
    if (macFits)
      data = Chain(encrypted, Variant(kbpk, "45"), kDecrypt, HexOfText(head.substr(0, 8)));
  }
  if (!macFits) return Refused(Fault::kBlockMac);
  const std::size_t bits = static_cast<std::size_t>(
      des::BlockValue("000000000000" + std::string(data.view().substr(0, 4))));
  const std::size_t digits = bits / 4;
  if (bits % 64 != 0 || (digits != kBlock && digits != 2 * kBlock && digits != 3 * kBlock) ||
      4 + digits > data.size())
    return Refused(Fault::kBlockKeyLength);
  if (header != nullptr) *header = head;
  return Completed(data.substr(4, digits));
}

}  // namespace payments
