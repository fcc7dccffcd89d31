#include "fake_engine.h"

#include <cstring>

#include "des/bits.h"
#include "des/des.h"

namespace fake {
namespace {
Fault g_fault = Fault::kNone;
int g_blocks = 0;
}  // namespace

void Inject(Fault fault) {
  g_fault = fault;
  g_blocks = 0;
}

}  // namespace fake

namespace des {

using fake::Fault;

void HexToBits(const char* hex, std::span<char> bits) {
  std::size_t n = 0;
  for (; hex[n / 4] != '\0' && n + 4 < bits.size(); n += 4) {
    const int value = DigitValue(hex[n / 4]);
    for (int b = 0; b < 4; ++b) bits[n + b] = kDigitPatterns[value & 15][b];
  }
  bits[n] = '\0';
}

bool IsBitString(const char* text, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i)
    if (text[i] != '0' && text[i] != '1') return false;
  return true;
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

bool EncryptBlock(const char*, const char* block, int, std::span<char, kBlockText> result) {
  if (fake::g_fault == Fault::kSecondBlockRefused && ++fake::g_blocks == 2) {
    result[0] = '\0';
    return false;
  }
  std::memcpy(result.data(), block, kBlockText);
  return true;
}

bool DecryptBlock(const char* key, const char* block, int count,
                  std::span<char, kBlockText> result) {
  return EncryptBlock(key, block, count, result);
}

}  // namespace des
