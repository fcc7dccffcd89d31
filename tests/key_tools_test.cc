// The key tools beside Calculate: published check values, odd parity and its fix, key
// components. (Check values against OpenSSL are in openssl_diff_test.)
#include "payments/key_tools.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kat_vectors.h"
#include "tests/secret_text.h"

namespace {

TEST(KeyCheckValue, PublishedValues) {
  const auto rows = testdata::ReadRows("kcv.tsv");  // source key kcv
  ASSERT_EQ(rows.size(), 5u);
  for (const auto& row : rows) {
    ASSERT_EQ(row.size(), 3u);
    const calc::CalcOutcome outcome =
        payments::KeyCheckValue(row[1], *payments::KeyLengthFor(row[1].size()));
    EXPECT_TRUE(outcome.messages.empty()) << row[0];
    EXPECT_EQ(outcome.strResult, row[2]) << row[0];
  }
}

TEST(KeyCheckValue, SameChecksAndMessagesAsACalculation) {
  const calc::CalcOutcome truncated =
      payments::KeyCheckValue("0123456789ABCDEFFEDCBA9876543210", calc::kSingle);
  EXPECT_EQ(truncated.messages,
            (std::vector<calc::CalcMessage>{
                {"Only left 16 symbols will be taken.\t", calc::MessageIcon::kWarning}}));
  EXPECT_EQ(truncated.strResult, "D5D44F");
  const calc::CalcOutcome refused = payments::KeyCheckValue("0123456789abcdef", calc::kSingle);
  EXPECT_FALSE(refused.bCompleted);
  EXPECT_EQ(refused.strResult, "");
  EXPECT_EQ(refused.messages,
            (std::vector<calc::CalcMessage>{
                {"Please properly define field Key.\t", calc::MessageIcon::kWarning}}));
}

TEST(Parity, PublishedKeysAndFlippedBits) {
  // The vectors' README counts eighteen rows whose keys lack odd parity.
  int withEven = 0;
  for (const auto& v : testdata::LoadKatVectors()) {
    if (!payments::EvenParityBytes(v.key).empty()) {
      ++withEven;
      EXPECT_TRUE(payments::EvenParityBytes(payments::WithOddParity(v.key)).empty()) << v.source;
    } else {
      EXPECT_EQ(payments::WithOddParity(v.key), v.key) << v.source;  // nothing to fix
    }
  }
  EXPECT_EQ(withEven, 18);

  // Every single flipped bit of an odd key is found at its byte; the fix restores the key
  // when the flipped bit was the parity bit, and gives odd parity in every case.
  const std::string key = "0123456789ABCDEF23456789ABCDEF01456789ABCDEF0123";
  for (std::size_t digit = 0; digit < key.size(); ++digit) {
    for (int bit = 0; bit < 4; ++bit) {
      std::string flipped = key;
      const int value = key[digit] <= '9' ? key[digit] - '0' : key[digit] - 'A' + 10;
      flipped[digit] = "0123456789ABCDEF"[value ^ (1 << bit)];
      EXPECT_EQ(payments::EvenParityBytes(flipped), std::vector<std::size_t>{digit / 2 + 1})
          << flipped;
      const std::string fixed = Text(payments::WithOddParity(flipped));
      EXPECT_TRUE(payments::EvenParityBytes(fixed).empty()) << flipped;
      if (digit % 2 == 1 && bit == 0) {
        EXPECT_EQ(fixed, key) << flipped;
      }
    }
  }
}

TEST(CombineComponents, XorOfEqualWholeKeys) {
  struct Case {
    const char* name;
    std::vector<std::string> components;
    std::optional<std::string> key;
  } const cases[] = {
      {"two",
       {"1111111111111111FFFFFFFFFFFFFFFF", "1032547698BADCFE0123456789ABCDEF"},
       "0123456789ABCDEFFEDCBA9876543210"},
      {"three cancel out",
       {"0123456789ABCDEF", "FFFFFFFFFFFFFFFF", "FEDCBA9876543210"},
       "0000000000000000"},
      {"one only", {"0123456789ABCDEF"}, std::nullopt},
      {"unequal lengths", {"0123456789ABCDEF", "0123456789ABCDEF0123456789ABCDEF"}, std::nullopt},
      {"not a whole key", {"0123456789ABCD", "0123456789ABCD"}, std::nullopt},
      {"not hex", {"0123456789ABCDEG", "0123456789ABCDEF"}, std::nullopt},
      {"lower case", {"0123456789abcdef", "0123456789ABCDEF"}, std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Text(payments::CombineComponents(Secrets(c.components))), c.key) << c.name;
}

}  // namespace
