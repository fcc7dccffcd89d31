/*
 * Defines functions of namespace des with a working hex conversion but no cipher: prepared keys
 * are all '0' characters and blocks come back unchanged. Inject sets one shared fault, which the
 * key functions read at each call, so it stays in force until the next Inject.
 */
#include "fake_engine.h"

#include <cstdint>
#include <cstring>

#include "des/bits.h"
#include "des/des.h"

namespace fake {
namespace {
Fault g_fault = Fault::kNone;
}  // namespace

void Inject(Fault fault) { g_fault = fault; }

}  // namespace fake

namespace des {

using fake::Fault;

void HexToBits(const char* hex, std::span<char> bits) {
  std::size_t n = 0;
  // The strict bound keeps a place for the terminator: 65 characters take 16 digits, and further
  // digits are dropped.
  for (; hex[n / 4] != '\0' && n + 4 < bits.size(); n += 4) {
    const int value = DigitValue(hex[n / 4]);
    // The mask keeps the index within 0 to 15 even when DigitValue is negative.
    for (int b = 0; b < 4; ++b) bits[n + b] = kDigitPatterns[value & 15][b];
  }
  bits[n] = '\0';
}

std::size_t HexPrefixLength(std::string_view text) {
  std::size_t n = 0;
  while (n < text.size() && DigitValue(text[n]) >= 0) ++n;
  return n;
}

bool PermutedChoice1(const char*, std::span<char, kPreparedKeyText> prepared) {
  std::memset(prepared.data(), '0', kPreparedKeyBits);
  prepared[kPreparedKeyBits] = '\0';
  return fake::g_fault != Fault::kKeyRefused;
}

bool PrepareTripleKey(const char*, std::span<char, kTriplePreparedText> prepared) {
  std::memset(prepared.data(), '0', 3 * kPreparedKeyBits);
  prepared[3 * kPreparedKeyBits] = '\0';
  return fake::g_fault != Fault::kKeyRefused;
}

bool PrepareRoundKeys(const char*, int, unsigned char*) {
  return fake::g_fault != Fault::kRoundKeysRefused;
}

std::uint64_t EncryptWordWith(const unsigned char*, std::uint64_t block, int) { return block; }

std::uint64_t DecryptWordWith(const unsigned char*, std::uint64_t block, int) { return block; }

}  // namespace des
