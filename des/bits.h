// Bit strings and the hexadecimal codec.
//
// A bit string holds one character '0' or '1' per bit, most significant bit first, then a
// terminator. A hex text holds one character '0'-'9' or 'A'-'F' per four bits, then a
// terminator; lower-case letters are not digits. The digit of value v stands for the four
// characters that write v in base 2, most significant bit first ("0000" to "1111").
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace des {

// The sixteen digit patterns, indexed by digit value: the one correspondence that both
// directions of the codec use.
// clang-format off
inline constexpr std::array<std::array<char, 4>, 16> kDigitPatterns = {{
    {'0','0','0','0'}, {'0','0','0','1'}, {'0','0','1','0'}, {'0','0','1','1'},
    {'0','1','0','0'}, {'0','1','0','1'}, {'0','1','1','0'}, {'0','1','1','1'},
    {'1','0','0','0'}, {'1','0','0','1'}, {'1','0','1','0'}, {'1','0','1','1'},
    {'1','1','0','0'}, {'1','1','0','1'}, {'1','1','1','0'}, {'1','1','1','1'},
}};
// clang-format on

inline constexpr std::string_view kHexDigits = "0123456789ABCDEF";

// Value of a hex digit '0'-'9' or 'A'-'F', or -1 for any other character.
constexpr int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// DigitValue of every byte, looked up rather than compared: the codec's hot path.
inline constexpr auto kDigitOfByte = [] {
  std::array<std::int8_t, 256> table{};
  for (int c = 0; c < 256; ++c)
    table[c] = static_cast<std::int8_t>(DigitValue(static_cast<char>(c)));
  return table;
}();

// True when the first `count` characters of `text` are all '0' or '1'. Never reads past
// the terminator of a shorter text.
bool IsBitString(const char* text, std::size_t count);

// Expands the terminated hex text `hex` into a bit string in `bits`: four characters per
// digit; every other character (lower case included) is skipped without a word. The output
// is always terminated; a digit whose pattern would not fit before the terminator ends it.
void HexToBits(const char* hex, std::span<char> bits);

// Folds the terminated bit string `bits` into a hex text in `hex`, one digit per group of
// four characters from the start. A group that is not one of the sixteen patterns (a short
// last group, or one with a character other than '0' and '1') gives nothing, and the next
// group is read all the same. The output is always terminated.
void BitsToHex(const char* bits, std::span<char> hex);

// The same two directions for one block that is known to be whole: 16 digits '0'-'9' or
// 'A'-'F' into 64 characters and a terminator, and 64 characters '0' and '1' (a terminator
// may follow) into 16 digits and a terminator. The block operations' codec, with nothing
// to skip or refuse. Inline, so that each of the engine's paths builds them for its own
// instruction set.
inline void BlockToBits(const char* block, char* bits) {
  for (std::size_t i = 0; i < 16; ++i)
    std::memcpy(bits + 4 * i,
                kDigitPatterns[kDigitOfByte[static_cast<unsigned char>(block[i])] & 15].data(), 4);
  bits[64] = '\0';
}
inline void BitsToBlock(const char* bits, std::span<char, 17> block) {
  for (std::size_t i = 0; i < 16; ++i) {
    const char* group = bits + 4 * i;
    if constexpr (std::endian::native == std::endian::little) {
      // The four characters' lowest bits, as one word's bits 0, 8, 16 and 24, each moved by
      // one multiplication to bits 27, 26, 25 and 24: the digit's value in the top byte
      // (the other products fall on other bits, or past the word).
      std::uint32_t word;
      std::memcpy(&word, group, 4);
      block[i] = kHexDigits[((word & 0x01010101u) * 0x08040201u) >> 24];
    } else {
      block[i] = kHexDigits[(group[0] & 1) << 3 | (group[1] & 1) << 2 | (group[2] & 1) << 1 |
                            (group[3] & 1)];
    }
  }
  block[16] = '\0';
}

// Digit-by-digit exclusive or of two texts of equal length, as upper-case hex digits. A
// character's value is its value as a base-16 digit in either case, any other character
// counts as 0. No result when the lengths differ.
std::optional<std::string> XorHex(std::string_view a, std::string_view b);

// The same into `out`, terminated, without allocating; false, and `out` untouched, when the
// lengths differ or `out` has no room for the digits and the terminator.
bool XorHex(std::string_view a, std::string_view b, std::span<char> out);

// One block of 16 hex digits as a 64-bit number, the first digit highest, and back. The
// digits are checked ones; another character counts as 0.
std::uint64_t BlockValue(std::string_view block);
std::string BlockHex(std::uint64_t value);

// The leading run of `text` made of the characters "0123456789ABCDEF" only, and its length.
std::string HexPrefix(std::string_view text);
std::size_t HexPrefixLength(std::string_view text);

}  // namespace des
