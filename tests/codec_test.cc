// The hex codec: expansion to bit strings, folding back, digit-wise xor, the valid prefix.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "des/bits.h"

namespace {

std::string Bits(const std::string& hex) {
  char bits[193];
  des::HexToBits(hex.c_str(), bits);
  return bits;
}

std::string Hex(const std::string& bits) {
  char hex[49];
  des::BitsToHex(bits.c_str(), hex);
  return hex;
}

TEST(HexToBits, ExpandsDigitsAndSkipsEverythingElse) {
  struct Case {
    const char* name;
    std::string hex;
    std::string bits;
  } const cases[] = {
      {"empty", "", ""},
      {"lower case and hyphen skipped", "1a-F", "00011111"},
      {"all sixteen patterns in order", "0123456789ABCDEF",
       "0000000100100011010001010110011110001001101010111100110111101111"},
      {"space and G skipped", " G7 ", "0111"},
  };
  for (const auto& c : cases) EXPECT_EQ(Bits(c.hex), c.bits) << c.name;
}

TEST(HexToBits, StopsAtTheEndOfTheBuffer) {
  char bits[9];
  bits[8] = 'x';
  des::HexToBits("FFFF", bits);
  EXPECT_STREQ(bits, "11111111");
  char tiny[3];
  des::HexToBits("F", tiny);  // four characters do not fit before the terminator
  EXPECT_STREQ(tiny, "");
}

TEST(BitsToHex, FoldsGroupsAndDropsForeignOnes) {
  struct Case {
    const char* name;
    std::string bits;
    std::string hex;
  } const cases[] = {
      {"empty", "", ""},
      {"short last group gives nothing", "000100100", "12"},
      {"foreign second group dropped, later groups read", "00010x1000111111", "13F"},
      {"all ones", "1111111111111111", "FFFF"},
  };
  for (const auto& c : cases) EXPECT_EQ(Hex(c.bits), c.hex) << c.name;
}

TEST(BitsToHex, InvertsHexToBits) {
  for (const std::string hex : {"0123456789ABCDEF", "FEDCBA9876543210", "00", "A"}) {
    EXPECT_EQ(Hex(Bits(hex)), hex);
  }
}

TEST(XorHex, CombinesDigitByDigit) {
  struct Case {
    const char* name;
    std::string a, b;
    std::optional<std::string> result;
  } const cases[] = {
      {"equal texts give zeros", "0123456789ABCDEF", "0123456789ABCDEF", "0000000000000000"},
      {"all F complements", "0123456789ABCDEF", "FFFFFFFFFFFFFFFF", "FEDCBA9876543210"},
      {"lower case read, upper case written", "ab", "01", "AA"},
      {"foreign characters count as 0", "G-", "12", "12"},
      // Sixteen at a time, where a whole group is digits; a group with any other character
      // is read as shorter texts are.
      {"a group in lower case", "0123456789abcdef", "FFFFFFFFFFFFFFFF", "FEDCBA9876543210"},
      {"a group with a foreign character", "0123456789ABCDEG", "000000000000000@",
       "0123456789ABCDE0"},
      {"two empty texts", "", "", ""},
      {"lengths differ", "1", "12", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(des::XorHex(c.a, c.b), c.result) << c.name;
    char out[17] = "untouched";
    ASSERT_EQ(des::XorHex(c.a, c.b, out), c.result.has_value()) << c.name;
    EXPECT_EQ(out, c.result.value_or("untouched")) << c.name;
  }
  // The buffer must hold the digits and the terminator.
  char exact[3] = "--";
  EXPECT_FALSE(des::XorHex("123", "456", exact));
  EXPECT_STREQ(exact, "--");
  EXPECT_TRUE(des::XorHex("12", "45", exact));
  EXPECT_STREQ(exact, "57");
}

TEST(HexPrefix, EndsAtTheFirstInvalidCharacter) {
  struct Case {
    const char* name;
    std::string text, prefix;
  } const cases[] = {
      {"empty", "", ""},
      {"lower case first", "a123", ""},
      {"mixed case", "12AbC", "12A"},
      {"all valid", "0123456789ABCDEF", "0123456789ABCDEF"},
      {"space", "12 3", "12"},
      // Sixteen at a time, then one at a time: the first invalid character inside a group,
      // in the tail, and the borders of the digits' ranges.
      {"in the second group", "0123456789ABCDEF0123456:89", "0123456789ABCDEF0123456"},
      {"in the tail", "0123456789ABCDEF012G", "0123456789ABCDEF012"},
      {"the bytes beside the ranges", "0123456789ABCDEF/", "0123456789ABCDEF"},
      {"G in a group", "0123456789ABCDEG", "0123456789ABCDE"},
      {"@ first in a group", "@123456789ABCDEF", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(des::HexPrefix(c.text), c.prefix) << c.name;
    EXPECT_EQ(des::HexPrefixLength(c.text), c.prefix.size()) << c.name;
  }
}

}  // namespace
