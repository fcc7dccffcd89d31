// The MACs of ISO/IEC 9797-1 and the PIN blocks of ISO 9564-1: the published examples of
// tests/data, the same constructions built from OpenSSL's single DES, and PIN blocks made
// and read back in every format, and refused when they are malformed.
#define OPENSSL_SUPPRESS_DEPRECATED  // the DES_* interface is the one with a per-key schedule
#include <gtest/gtest.h>
#include <openssl/des.h>

#include <random>
#include <string>
#include <vector>

#include "calc/mac.h"
#include "calc/pin_block.h"
#include "calc/selections.h"
#include "des/bits.h"
#include "kat_vectors.h"

namespace {

using Bytes = std::vector<unsigned char>;

Bytes FromHex(const std::string& hex) {
  Bytes bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes.push_back(
        static_cast<unsigned char>(des::DigitValue(hex[i]) * 16 + des::DigitValue(hex[i + 1])));
  return bytes;
}

std::string ToHex(const unsigned char* bytes, std::size_t size) {
  std::string hex;
  for (std::size_t i = 0; i < size; ++i) {
    hex += des::kHexDigits[bytes[i] >> 4];
    hex += des::kHexDigits[bytes[i] & 15];
  }
  return hex;
}

// The key length that uses a key text of 16, 32 or 48 digits whole.
int LengthOf(const std::string& key) { return static_cast<int>(key.size() / 16) - 1; }

// ISO/IEC 9797-1's MAC algorithms 1 and 3 built from OpenSSL's single-DES CBC and ECB: the
// padding written out by hand, the chain under K1, and for algorithm 3 the last block
// decrypted with K2 and encrypted with K3 (K1 for two keys); for algorithm 1 with more
// than one key, the chain is the triple algorithm's.
std::string ReferenceMac(const std::string& dataHex, const std::string& keyHex, int algorithm,
                         int padding) {
  Bytes data = FromHex(dataHex);
  if (padding == 2) data.push_back(0x80);
  if (padding != 1 || data.empty() || data.size() % 8 != 0) data.resize((data.size() + 7) / 8 * 8);
  if (padding == 1 && data.empty()) data.resize(8);
  if (padding == 3) {
    Bytes length(8);
    const std::uint64_t bits = dataHex.size() * 4;
    for (int i = 0; i < 8; ++i) length[7 - i] = static_cast<unsigned char>(bits >> (8 * i));
    data.insert(data.begin(), length.begin(), length.end());
  }
  Bytes key = FromHex(keyHex);
  DES_key_schedule k[3];
  for (int i = 0; i < 3; ++i) {
    const std::size_t at = key.size() == 8 ? 0 : key.size() == 16 && i == 2 ? 0 : 8 * i;
    DES_set_key_unchecked(reinterpret_cast<const_DES_cblock*>(&key[at]), &k[i]);
  }
  Bytes out(data.size());
  DES_cblock iv = {0};
  if (algorithm == 1 && key.size() > 8) {
    DES_ede3_cbc_encrypt(data.data(), out.data(), static_cast<long>(data.size()), &k[0], &k[1],
                         &k[2], &iv, DES_ENCRYPT);
  } else {
    DES_ncbc_encrypt(data.data(), out.data(), static_cast<long>(data.size()), &k[0], &iv,
                     DES_ENCRYPT);
  }
  DES_cblock last;
  std::copy(out.end() - 8, out.end(), last);
  if (algorithm == 3) {
    DES_ecb_encrypt(&last, &last, &k[1], DES_DECRYPT);
    DES_ecb_encrypt(&last, &last, &k[2], DES_ENCRYPT);
  }
  return ToHex(last, 8);
}

TEST(Mac, PublishedExamples) {
  const auto rows = testdata::ReadRows("iso9797_mac.tsv");
  ASSERT_EQ(rows.size(), 14u);
  for (const auto& row : rows) {
    const int algorithm = std::stoi(row[1]), padding = std::stoi(row[2]);
    const std::string& key = row[3];
    const calc::CalcOutcome mac =
        calc::Mac(row[4], key, LengthOf(key), algorithm, padding, row[5].size());
    ASSERT_TRUE(mac.bCompleted) << row[0];
    EXPECT_EQ(mac.strResult, row[5]) << row[0];
    EXPECT_EQ(ReferenceMac(row[4], key, algorithm, padding).substr(0, row[5].size()), row[5])
        << row[0] << " (OpenSSL)";
  }
}

// 1,000 random messages of 0-100 bytes for each algorithm and padding method, under keys of
// every length.
TEST(Mac, EqualsTheConstructionOnOpenSsl) {
  std::mt19937_64 random(20261217);
  for (const int algorithm : {calc::kMacAlgorithmCbc, calc::kMacAlgorithmRetail}) {
    for (const int padding : {1, 2, 3}) {
      for (int i = 0; i < 1000; ++i) {
        const std::string data = testdata::RandomHex(random, 2 * (random() % 101));
        const std::string key = testdata::RandomHex(random, 16 * (1 + random() % 3));
        const calc::CalcOutcome mac =
            calc::Mac(data, key, LengthOf(key), algorithm, padding, calc::kMaxMacDigits);
        ASSERT_TRUE(mac.bCompleted);
        ASSERT_EQ(mac.strResult, ReferenceMac(data, key, algorithm, padding))
            << "algorithm " << algorithm << ", padding " << padding << ", key " << key << ", data '"
            << data << "'";
      }
    }
  }
}

TEST(Mac, RefusesWhatItCannotUse) {
  const std::string key = "0123456789ABCDEF";
  struct Case {
    const char* name;
    std::string data;
    int algorithm, padding;
    std::string_view message;
  } const cases[] = {
      {"odd digits", "ABC", 1, 1, calc::kBadMacDataText},
      {"not hex", "ABCG", 1, 1, calc::kBadMacDataText},
      {"algorithm 2", "AB", 2, 1, calc::kBadMacAlgorithmText},
      {"padding 4", "AB", 1, 4, calc::kBadPaddingText},
  };
  for (const auto& c : cases) {
    const calc::CalcOutcome mac = calc::Mac(c.data, key, calc::kSingle, c.algorithm, c.padding, 8);
    EXPECT_FALSE(mac.bCompleted) << c.name;
    ASSERT_EQ(mac.messages.size(), 1u) << c.name;
    EXPECT_EQ(mac.messages[0].strText, c.message) << c.name;
  }
  // The key's checks and warnings are Calculate's.
  EXPECT_EQ(calc::Mac("AB", "0123", calc::kSingle, 1, 1, 8).messages[0].strText, calc::kBadKeyText);
  const calc::CalcOutcome cut = calc::Mac("AB", key + key, calc::kSingle, 1, 1, 8);
  EXPECT_TRUE(cut.bCompleted);
  EXPECT_EQ(cut.messages.at(0).strText, calc::kOnly16Text);
}

TEST(PinBlock, PublishedExamples) {
  const auto rows = testdata::ReadRows("pin_blocks.tsv");
  ASSERT_EQ(rows.size(), 4u);
  for (const auto& row : rows) {
    const int format = std::stoi(row[1]);
    const std::string key = row[4] == "-" ? "" : row[4];
    const calc::CalcOutcome made =
        calc::MakePinBlock(row[2], row[3], format, "", key, key.empty() ? 0 : LengthOf(key));
    ASSERT_TRUE(made.bCompleted) << row[0];
    EXPECT_EQ(made.strResult, row[5]) << row[0];
    const calc::CalcOutcome read =
        calc::ReadPinBlock(row[5], row[3], format, key, key.empty() ? 0 : LengthOf(key));
    ASSERT_TRUE(read.bCompleted) << row[0];
    EXPECT_EQ(read.strResult, row[2]) << row[0];
  }
}

// Random PINs of 4-12 digits and PANs of 13-19, in every format, clear and under keys of
// every length: made, then read, they give the PIN back.
TEST(PinBlock, MadeThenReadGivesThePinBack) {
  std::mt19937_64 random(9564);
  const auto digits = [&](std::size_t count, const char* alphabet, std::size_t size) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) text += alphabet[random() % size];
    return text;
  };
  for (int i = 0; i < 3000; ++i) {
    const int format = std::array{0, 1, 3}[i % 3];
    const std::string pin = digits(4 + random() % 9, "0123456789", 10);
    const std::string pan = digits(13 + random() % 7, "0123456789", 10);
    const std::size_t fillSize = calc::FillDigits(pin.size());
    const std::string fill =
        format == 3 ? digits(fillSize, "ABCDEF", 6) : digits(fillSize, "0123456789ABCDEF", 16);
    const std::string key = i % 4 == 0 ? "" : testdata::RandomHex(random, 16 * (i % 4));
    const int length = key.empty() ? 0 : LengthOf(key);
    const calc::CalcOutcome made = calc::MakePinBlock(pin, pan, format, fill, key, length);
    ASSERT_TRUE(made.bCompleted) << format << " " << pan;
    const calc::CalcOutcome read = calc::ReadPinBlock(made.strResult, pan, format, key, length);
    ASSERT_TRUE(read.bCompleted) << format << " " << pan << " " << made.strResult;
    ASSERT_EQ(read.strResult, pin);
  }
}

TEST(PinBlock, MalformedBlocksAreRefusedByTheirFault) {
  const std::string pan = "4111111111111111";  // its PAN field is 0000111111111111
  struct Case {
    const char* name;
    std::string block, pan;  // clear blocks
    int format;
    std::string_view fault;
  } const cases[] = {
      {"format 1 read as format 0", "141234ABCDEF0123", pan, 0, calc::kControlFieldText},
      {"format 0 read as format 3", "041225EEEEEEEEEE", pan, 3, calc::kControlFieldText},
      {"PIN length 3", "13123FFFFFFFFFFF", "", 1, calc::kPinLengthText},
      {"PIN length 13", "1D1234567890123F", "", 1, calc::kPinLengthText},
      {"a letter among the first two PIN digits", "041A25EEEEEEEEEE", pan, 0, calc::kPinDigitText},
      {"format 1, a letter among the PIN digits", "14123AFFFFFFFFFF", "", 1, calc::kPinDigitText},
      {"format 0, a fill that is not F", "041225EEEEEEEEEF", pan, 0, calc::kFillFaultText},
      {"format 3, a fill that is not A-F", "341225EEEEEEEE11", pan, 3, calc::kFillFaultText},
      {"format 0 under another PAN: its PIN digits", "041225EEEEEEEEEE", "4999999999999999", 0,
       calc::kPanMismatchText},
      {"format 0 under another PAN: its fill", "041225EEEEEEEEEE", "4222222222222222", 0,
       calc::kFillFaultText},
      {"not 16 digits", "041225EEEEEEEE", pan, 0, calc::kBadPinBlockText},
      {"a PAN of 12 digits", "041225EEEEEEEEEE", "411111111111", 0, calc::kBadPanText},
  };
  for (const auto& c : cases) {
    const calc::CalcOutcome read = calc::ReadPinBlock(c.block, c.pan, c.format);
    EXPECT_FALSE(read.bCompleted) << c.name;
    EXPECT_EQ(read.strResult, "") << c.name;
    ASSERT_EQ(read.messages.size(), 1u) << c.name;
    EXPECT_EQ(read.messages[0].strText, c.fault) << c.name;
  }
  struct Unmade {
    const char* name;
    std::string pin, pan, fill;
    int format;
    std::string_view fault;
  } const unmade[] = {
      {"PIN of 3 digits", "123", pan, "", 0, calc::kBadPinText},
      {"PIN of 13 digits", "1234567890123", pan, "", 0, calc::kBadPinText},
      {"PIN with a letter", "12A4", pan, "", 0, calc::kBadPinText},
      {"PAN of 20 digits", "1234", "41111111111111111111", "", 0, calc::kBadPanText},
      {"format 3, fill with a digit", "1234", pan, "ABCDEFABC1", 3, calc::kBadFillText},
      {"format 1, fill one short", "1234", "", "ABCDEF012", 1, calc::kBadFillText},
      {"format 2", "1234", pan, "", 2, calc::kBadPinFormatText},
  };
  for (const auto& c : unmade) {
    const calc::CalcOutcome made = calc::MakePinBlock(c.pin, c.pan, c.format, c.fill);
    EXPECT_FALSE(made.bCompleted) << c.name;
    ASSERT_EQ(made.messages.size(), 1u) << c.name;
    EXPECT_EQ(made.messages[0].strText, c.fault) << c.name;
  }
}

}  // namespace
