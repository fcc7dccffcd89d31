// AES (FIPS 197) on each path that runs here: the standard's own examples, each block back
// through decryption, and AES-CMAC (NIST SP 800-38B) over it. OpenSSL's answers for random
// keys and blocks are in openssl_diff_test.
#include "cipher/aes.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "cipher/bytes.h"
#include "kat_vectors.h"
#include "modes/iso9797.h"

namespace {

std::vector<bool> Paths() {
  std::vector<bool> portable = {true};
  if (cipher::AesNiRunsHere()) portable.push_back(false);
  return portable;
}

std::string Through(const std::string& key, const std::string& block, bool encrypt, bool portable) {
  const std::optional<cipher::Aes> aes = cipher::Aes::FromKey(*cipher::BytesOfHex(key), portable);
  if (!aes) return "";
  std::optional<cipher::SecretBytes> bytes = cipher::BytesOfHex(block);
  const bool done = encrypt ? aes->Encrypt(*bytes) : aes->Decrypt(*bytes);
  return done ? std::string(cipher::HexOf(*bytes).view()) : "";
}

// FIPS 197 Appendix B (the cipher example) and Appendix C (an example of each key size).
TEST(Aes, ExamplesOfFips197BothWaysOnEachPath) {
  struct Example {
    const char *key, *plain, *cipher;
  } const examples[] = {
      {"2B7E151628AED2A6ABF7158809CF4F3C", "3243F6A8885A308D313198A2E0370734",
       "3925841D02DC09FBDC118597196A0B32"},
      {"000102030405060708090A0B0C0D0E0F", "00112233445566778899AABBCCDDEEFF",
       "69C4E0D86A7B0430D8CDB78070B4C55A"},
      {"000102030405060708090A0B0C0D0E0F1011121314151617", "00112233445566778899AABBCCDDEEFF",
       "DDA97CA4864CDFE06EAF70A0EC0D7191"},
      {"000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F",
       "00112233445566778899AABBCCDDEEFF", "8EA2B7CA516745BFEAFC49904B496089"},
  };
  for (const bool portable : Paths()) {
    for (const Example& e : examples) {
      EXPECT_EQ(Through(e.key, e.plain, true, portable), e.cipher) << e.key << " " << portable;
      EXPECT_EQ(Through(e.key, e.cipher, false, portable), e.plain) << e.key << " " << portable;
    }
    // Many blocks at once, each on its own, as ECB takes them.
    EXPECT_EQ(Through(examples[1].key, std::string(examples[1].plain) + examples[1].plain, true,
                      portable),
              std::string(examples[1].cipher) + examples[1].cipher);
  }
}

// NIST's AESAVS known answers (CAVS 11.1): GFSbox, KeySbox, VarKey and VarTxt of each key
// size, both ways on each path.
TEST(Aes, KnownAnswersOfNistsAesavs) {
  const auto rows = testdata::ReadRows("aes_kat.tsv");  // source key plain cipher
  ASSERT_EQ(rows.size(), 12u);
  for (const bool portable : Paths()) {
    for (const auto& row : rows) {
      EXPECT_EQ(Through(row[1], row[2], true, portable), row[3]) << row[0] << " " << portable;
      EXPECT_EQ(Through(row[1], row[3], false, portable), row[2]) << row[0] << " " << portable;
    }
  }
}

TEST(Aes, KeysOfOtherSizesAreNone) {
  for (const std::size_t size : {0u, 8u, 15u, 17u, 20u, 33u})
    EXPECT_FALSE(cipher::Aes::FromKey(cipher::SecretBytes(size, 0)).has_value()) << size;
}

// NIST SP 800-38B, D.1: AES-128 CMAC of messages of 0, 16, 40 and 64 bytes.
TEST(Aes, CmacExamplesOfSp800_38B) {
  const std::string key = "2B7E151628AED2A6ABF7158809CF4F3C";
  const std::string message =
      "6BC1BEE22E409F96E93D7E117393172AAE2D8A571E03AC9C9EB76FAC45AF8E51"
      "30C81C46A35CE411E5FBC1191A0A52EFF69F2445DF4F9B17AD2B417BE66C3710";
  struct Example {
    std::size_t bytes;
    const char* mac;
  } const examples[] = {{0, "BB1D6929E95937287FA37D129B756746"},
                        {16, "070A16B46B4D4144F79BDD9DD04A287C"},
                        {40, "DFA66747DE9AE63030CA32611497C827"},
                        {64, "51F0BEBF7E3B9D92FC49741779363CFE"}};
  for (const bool portable : Paths()) {
    const std::optional<cipher::Aes> aes = cipher::Aes::FromKey(*cipher::BytesOfHex(key), portable);
    ASSERT_TRUE(aes.has_value());
    for (const Example& e : examples) {
      const std::optional<cipher::SecretBytes> data =
          cipher::BytesOfHex(message.substr(0, 2 * e.bytes));
      const std::optional<cipher::SecretBytes> mac = modes::Cmac(*aes, *data);
      ASSERT_TRUE(mac.has_value());
      EXPECT_EQ(cipher::HexOf(*mac), e.mac) << e.bytes << " bytes, portable " << portable;
    }
  }
}

}  // namespace
