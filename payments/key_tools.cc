/*
 * Measures, repairs and combines DES keys held as hex text. Parity work goes through one byte
 * helper, and comparisons of keys run on text whose parity bits were set first, so two spellings
 * of the same DES key match. The findings build on each other: KeyWarnings and ComponentFaults
 * both pass on what KeyWeaknesses reports, and CombineComponents relies on ComponentShapeFault to
 * accept its input before any XOR.
 */
#include "payments/key_tools.h"

#include <algorithm>
#include <bit>
#include <span>

#include "calc/selections.h"
#include "des/bits.h"
#include "des/des.h"
#include "payments/outcome.h"

namespace payments {
namespace {

constexpr std::size_t kBlock = des::kBlockDigits;

// The value of the byte written by the two digits at `at` (both 0-9 or A-F).
unsigned ByteAt(std::string_view key, std::size_t at) {
  return static_cast<unsigned>(des::DigitValue(key[at]) * 16 + des::DigitValue(key[at + 1]));
}

}  // namespace

std::optional<KeyLength> KeyLengthFor(std::size_t digits) {
  switch (digits) {
    case kBlock:
      return kSingle;
    case 2 * kBlock:
      return kDouble;
    case 3 * kBlock:
      return kTriple;
    default:
      return std::nullopt;
  }
}

CalcOutcome KeyCheckValue(std::string_view key, KeyLength keyLength, std::size_t digits) {
  calc::KeyBuffers material;
  // The cipher input is one block of 16 zero digits, so a completed result is one block long. The
  // min below keeps resize from growing it: a request for 20 digits yields 16. A refused outcome
  // goes back with its messages untouched.
  CalcOutcome outcome =
      calc::Calculate(std::string(kBlock, '0'), key, kEncrypt, keyLength, kEcb, material.View());
  if (outcome.bCompleted) outcome.strResult.resize(std::min(digits, kBlock));
  return outcome;
}

bool IsWholeKey(std::string_view key) {
  return KeyLengthFor(key.size()).has_value() && des::HexPrefixLength(key) == key.size();
}

std::vector<std::size_t> EvenParityBytes(std::string_view key) {
  std::vector<std::size_t> even;
  // Testing at + 1 leaves out a last digit that has no partner. Digit offset 4 is reported as byte
  // 3.
  for (std::size_t at = 0; at + 1 < key.size(); at += 2)
    if (std::popcount(ByteAt(key, at)) % 2 == 0) even.push_back(at / 2 + 1);
  return even;
}

namespace {

// The byte with its lowest bit set so that it holds an odd number of ones.
unsigned WithOddParity(unsigned byte) {
  // The old lowest bit is dropped before counting, so the result depends on the upper seven bits
  // alone: 03 becomes 02, and 00 becomes 01.
  const unsigned high7 = byte & 0xFEu;
  return high7 | (std::popcount(high7) % 2 == 0 ? 1u : 0u);
}

}  // namespace

des::Secret WithOddParity(std::string_view key) {
  des::Secret fixed;
  fixed.reserve(key.size());
  for (std::size_t at = 0; at + 1 < key.size(); at += 2) {
    const unsigned byte = WithOddParity(ByteAt(key, at));
    fixed += des::kHexDigits[byte >> 4];
    fixed += des::kHexDigits[byte & 0xFu];
  }
  return fixed;
}

void SetOddParity(std::span<std::uint8_t> key) {
  for (std::uint8_t& byte : key) byte = static_cast<std::uint8_t>(WithOddParity(byte));
}

namespace {

// FIPS 74, Guidelines for Implementing and Using the NBS Data Encryption Standard, 3.6:
// the four weak keys, whose encryption is its own inverse, and the six pairs of semi-weak
// keys, each of which decrypts what the other encrypts; with odd parity.
constexpr std::string_view kWeakKeys[] = {"0101010101010101", "FEFEFEFEFEFEFEFE",
                                          "E0E0E0E0F1F1F1F1", "1F1F1F1F0E0E0E0E"};
constexpr std::string_view kSemiWeakKeys[] = {
    "01FE01FE01FE01FE", "FE01FE01FE01FE01", "1FE01FE00EF10EF1", "E01FE01FF10EF10E",
    "01E001E001F101F1", "E001E001F101F101", "1FFE1FFE0EFE0EFE", "FE1FFE1FFE0EFE0E",
    "011F011F010E010E", "1F011F010E010E01", "E0FEE0FEF1FEF1FE", "FEE0FEE0FEF1FEF1"};

// This is an exact text match, so the key must have had its parity set by WithOddParity, as the
// table entries have.
bool Among(std::string_view key, std::span<const std::string_view> list) {
  return std::find(list.begin(), list.end(), key) != list.end();
}

}  // namespace

std::vector<std::string> KeyWeaknesses(std::string_view key, KeyLength keyLength) {
  std::vector<std::string> found;
  if (!IsWholeKey(key)) return found;
  // The shorter of the two limits wins: 48 digits used as Double give K1 and K2, while 16 digits
  // used as Triple give K1 alone.
  const std::size_t count = std::min<std::size_t>(
      key.size() / kBlock, static_cast<std::size_t>(calc::KeyCountOf(keyLength)));
  des::SecretList keys;  // each DES key, its parity bits set: compared as DES uses it
  for (std::size_t k = 0; k < count; ++k)
    keys.push_back(WithOddParity(key.substr(k * kBlock, kBlock)));
  for (std::size_t k = 0; k < keys.size(); ++k) {
    std::string name = "K";  // appended, not "K" + ...: g++ 12 warns of that (-Wrestrict)
    name += std::to_string(k + 1);
    if (Among(keys[k], kWeakKeys)) found.push_back(name + " is a weak DES key (FIPS 74)");
    if (Among(keys[k], kSemiWeakKeys)) found.push_back(name + " is a semi-weak DES key (FIPS 74)");
  }
  // Encryption with K1 followed by decryption with K2 cancels out, leaving one DES step. The next
  // test is the same for the second and third steps.
  if (keys.size() >= 2 && keys[0] == keys[1].view())
    found.push_back("K1 and K2 are equal: the key works as single DES");
  if (keys.size() == 3 && keys[1] == keys[2].view())
    found.push_back("K2 and K3 are equal: the key works as single DES");
  return found;
}

bool HasLuhnCheckDigit(std::string_view digits) {
  if (digits.size() < 2 || !IsDecimal(digits)) return false;
  // From the right: the check digit as it is, every second digit before it doubled.
  int sum = 0;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    int d = digits[digits.size() - 1 - i] - '0';
    // Subtracting 9 adds the two digits of the product: 7 doubled is 14, which counts as 5. For 18
    // the sum is 8 + 2 = 10, so it passes.
    if (i % 2 == 1) d = d * 2 > 9 ? d * 2 - 9 : d * 2;
    sum += d;
  }
  return sum % 10 == 0;
}

std::vector<std::string> KeyWarnings(std::string_view key, KeyLength keyLength) {
  // This case returns early because zeros with parity set become 01 bytes, which KeyWeaknesses
  // would report as weak and equal keys.
  if (!key.empty() && std::all_of(key.begin(), key.end(), [](char c) { return c == '0'; }))
    return {"the key is all zeros"};
  return KeyWeaknesses(key, keyLength);
}

std::vector<std::string> ComponentFaults(const des::SecretList& components, std::string_view key) {
  std::vector<std::string> faults;
  // SplitKey passes a key with flipped parity bits for an even count, so both sides are normalised
  // before comparing.
  const des::Secret oddKey = WithOddParity(key);
  for (std::size_t i = 0; i < components.size(); ++i) {
    const des::Secret odd = WithOddParity(components[i]);
    // Starting after i reports each pair once; three equal components give three entries.
    for (std::size_t j = i + 1; j < components.size(); ++j) {
      if (odd == WithOddParity(components[j]).view())
        faults.push_back("components " + std::to_string(i + 1) + " and " + std::to_string(j + 1) +
                         " are equal");
    }
    if (odd == oddKey.view())
      faults.push_back("component " + std::to_string(i + 1) +
                       " is the key: the other components make zero");
  }
  // The key must have 16, 32 or 48 digits here, as the length lookup is dereferenced directly.
  // SplitKey compares the size of this list with the count from KeyWeaknesses, so each weakness
  // must stay one entry.
  for (std::string& weakness : KeyWeaknesses(key, *KeyLengthFor(key.size())))
    faults.push_back("the key: " + weakness);
  return faults;
}

std::string ComponentShapeFault(const des::SecretList& components) {
  for (std::size_t i = 0; i < components.size(); ++i) {
    const std::string name = "component " + std::to_string(i + 1);
    if (!IsWholeKey(components[i])) return name + " is not 16, 32 or 48 hex digits";
    if (components[i].size() != components[0].size())
      return name + " has " + std::to_string(components[i].size()) + " digits, component 1 has " +
             std::to_string(components[0].size()) + ": components must be of equal length";
  }
  return {};
}

std::optional<des::Secret> CombineComponents(const des::SecretList& components) {
  // The count is tested separately because an empty list has no shape fault.
  if (components.size() < 2 || !ComponentShapeFault(components).empty()) return std::nullopt;
  des::Secret key = components.front().Copy();
  // Parity is not restored: two odd bytes such as 01 and 02 combine to 03, which is even.
  for (std::size_t i = 1; i < components.size(); ++i) key = XorSecret(key, components[i]);
  return key;
}

}  // namespace payments
