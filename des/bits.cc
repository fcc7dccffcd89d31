#include "des/bits.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace des {
namespace {

// The patterns as 32-bit words in memory order, to compare a group in one step. (The
// compilers' builtin under std::bit_cast, which the libc++ of Emscripten 3.1 lacks.)
constexpr auto kPatternWords = [] {
  std::array<std::uint32_t, 16> words{};
  for (std::size_t v = 0; v < 16; ++v)
    words[v] = __builtin_bit_cast(std::uint32_t, kDigitPatterns[v]);
  return words;
}();

// Value of a four-character group, or -1 when it is not one of the sixteen patterns. The
// value is read off the characters and then confirmed against the pattern table.
int PatternValue(const char* group) {
  std::uint32_t word;
  std::memcpy(&word, group, 4);
  const int value =
      ((group[0] & 1) << 3) | ((group[1] & 1) << 2) | ((group[2] & 1) << 1) | (group[3] & 1);
  return word == kPatternWords[value] ? value : -1;
}

// Value of a character read as a base-16 digit in either case; 0 for anything else.
constexpr auto kLooseDigitOfByte = [] {
  std::array<std::uint8_t, 256> table{};
  for (int c = 0; c < 256; ++c) {
    const int value = c >= 'a' && c <= 'f' ? c - 'a' + 10 : DigitValue(static_cast<char>(c));
    table[c] = static_cast<std::uint8_t>(value < 0 ? 0 : value);
  }
  return table;
}();
int LooseDigitValue(char c) { return kLooseDigitOfByte[static_cast<unsigned char>(c)]; }

}  // namespace

bool IsBitString(const char* text, std::size_t count) {
  if (strnlen(text, count) < count) return false;  // the text ends too soon
  // '0' and '1' differ in the lowest bit only: eight characters at a time, then the rest.
  constexpr std::uint64_t kHigh = 0xFEFEFEFEFEFEFEFEu, kZeros = 0x3030303030303030u;
  std::size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, text + i, 8);
    if ((word & kHigh) != kZeros) return false;
  }
  for (; i < count; ++i)
    if ((text[i] & ~1) != '0') return false;
  return true;
}

void HexToBits(const char* hex, std::span<char> bits) {
  if (bits.empty()) return;
  const std::size_t room = bits.size() - 1;
  std::size_t out = 0;
  for (const char* p = hex; *p != '\0'; ++p) {
    const int value = kDigitOfByte[static_cast<unsigned char>(*p)];
    if (value < 0) continue;
    if (out + 4 > room) break;
    std::memcpy(&bits[out], kDigitPatterns[value].data(), 4);
    out += 4;
  }
  bits[out] = '\0';
}

void BitsToHex(const char* bits, std::span<char> hex) {
  if (hex.empty()) return;
  const std::size_t room = hex.size() - 1;
  const std::size_t length = std::strlen(bits);
  std::size_t out = 0;
  for (std::size_t group = 0; group + 4 <= length && out < room; group += 4) {
    const int value = PatternValue(bits + group);
    if (value >= 0) hex[out++] = kHexDigits[value];
  }
  hex[out] = '\0';
}

std::uint64_t BlockValue(std::string_view block) {
  std::uint64_t value = 0;
  for (const char c : block.substr(0, 16))
    value = value << 4 | static_cast<std::uint64_t>(std::max(DigitValue(c), 0));
  return value;
}

std::string BlockHex(std::uint64_t value) {
  std::string hex(16, '0');
  for (std::size_t i = 0; i < 16; ++i) hex[i] = kHexDigits[(value >> (60 - 4 * i)) & 15];
  return hex;
}

std::optional<std::string> XorHex(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return std::nullopt;
  std::string result(a.size() + 1, '\0');
  XorHex(a, b, result);
  result.pop_back();
  return result;
}

#if defined(__SSE2__)
namespace {

// The bytes that are at most n, read without sign: where the byte minus n saturates to 0.
__m128i AtMost(__m128i x, char n) {
  return _mm_cmpeq_epi8(_mm_subs_epu8(x, _mm_set1_epi8(n)), _mm_setzero_si128());
}

// XorHex of 16 characters of each, for digits of either case alone (false for any other
// character, which the table below then reads as 0).
bool XorHexGroup(const char* a, const char* b, char* out) {
  const auto values = [](__m128i c, bool& ok) {
    const __m128i digit = AtMost(_mm_sub_epi8(c, _mm_set1_epi8('0')), 9);
    const __m128i letter =
        AtMost(_mm_sub_epi8(_mm_or_si128(c, _mm_set1_epi8(0x20)), _mm_set1_epi8('a')), 5);
    ok = ok && _mm_movemask_epi8(_mm_or_si128(digit, letter)) == 0xFFFF;
    return _mm_add_epi8(_mm_and_si128(c, _mm_set1_epi8(15)),
                        _mm_and_si128(letter, _mm_set1_epi8(9)));  // 'A' and 'a' are 1 + 9
  };
  bool ok = true;
  const __m128i x = _mm_xor_si128(values(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a)), ok),
                                  values(_mm_loadu_si128(reinterpret_cast<const __m128i*>(b)), ok));
  if (!ok) return false;
  const __m128i letters = _mm_and_si128(_mm_cmpgt_epi8(x, _mm_set1_epi8(9)), _mm_set1_epi8(7));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
                   _mm_add_epi8(_mm_add_epi8(x, _mm_set1_epi8('0')), letters));
  return true;
}

}  // namespace
#endif

bool XorHex(std::string_view a, std::string_view b, std::span<char> out) {
  if (a.size() != b.size() || out.size() <= a.size()) return false;
  std::size_t k = 0;
#if defined(__SSE2__)
  // Sixteen at a time while every character is a digit; the rest, and any group with
  // another character, one at a time.
  while (k + 16 <= a.size() && XorHexGroup(a.data() + k, b.data() + k, out.data() + k)) k += 16;
#endif
  for (; k < a.size(); ++k) out[k] = kHexDigits[LooseDigitValue(a[k]) ^ LooseDigitValue(b[k])];
  out[a.size()] = '\0';
  return true;
}

std::string HexPrefix(std::string_view text) {
  return std::string(text.substr(0, HexPrefixLength(text)));
}

std::size_t HexPrefixLength(std::string_view text) {
  std::size_t run = 0;
#if defined(__SSE2__)
  // Sixteen at a time: a digit is '0' to '9' or 'A' to 'F', at most 9 and 5 past them.
  for (; run + 16 <= text.size(); run += 16) {
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + run));
    const __m128i digits = _mm_or_si128(AtMost(_mm_sub_epi8(c, _mm_set1_epi8('0')), 9),
                                        AtMost(_mm_sub_epi8(c, _mm_set1_epi8('A')), 5));
    const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(digits));
    if (mask != 0xFFFF) return run + static_cast<std::size_t>(std::countr_one(mask));
  }
#endif
  while (run < text.size() && kDigitOfByte[static_cast<unsigned char>(text[run])] >= 0) ++run;
  return run;
}

}  // namespace des
